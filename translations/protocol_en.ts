<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ArchiveSettingPage</name>
    <message>
        <source>Адрес базы данных в Base_Pr\Archive.ini не принят (%1); показан файл рабочего места.</source>
        <translation>The database address in Base_Pr\Archive.ini was not accepted (%1); the workstation file is shown.</translation>
    </message>
    <message>
        <source>Не указан файл базы данных SQLite.</source>
        <translation>No SQLite database file is given.</translation>
    </message>
    <message>
        <source>Укажите сервер базы данных PostgreSQL.</source>
        <translation>Enter the PostgreSQL database server.</translation>
    </message>
    <message>
        <source>Укажите имя базы данных.</source>
        <translation>Enter the database name.</translation>
    </message>
    <message>
        <source>Пароль в настройках Ketra не хранится: запишите его в ~/.pgpass (или в файл, названный переменной PGPASSFILE), а в поле «Пользователь» оставьте только имя.</source>
        <translation>Ketra does not keep the password in its settings: write it into ~/.pgpass (or into the file named by the variable PGPASSFILE), and leave only the name in the field &quot;User&quot;.</translation>
    </message>
    <message>
        <source>Порт — целое число от 1 до 65535.</source>
        <translation>The port is a whole number from 1 to 65535.</translation>
    </message>
    <message>
        <source>Неизвестный режим TLS «%1».</source>
        <translation>Unknown TLS mode &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Имя файла базы данных не подходит: %1</source>
        <translation>The database file name cannot be used: %1</translation>
    </message>
    <message>
        <source>Имена сервера, базы данных и пользователя состоят из букв, цифр и знаков «.», «-», «_».</source>
        <translation>Server, database and user names consist of letters, digits and the characters &quot;.&quot;, &quot;-&quot;, &quot;_&quot;.</translation>
    </message>
</context>
<context>
    <name>CurveEditing</name>
    <message>
        <source>Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|Файл копирования В/А(*CVA)|*.CVA</source>
        <translation>Measurement protocol (*.DOC)|*.DOC|(*DCC)|*.DCC|Voltammogram copy file (*CVA)|*.CVA</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Добавка №1</source>
        <translation>Addition 1</translation>
    </message>
    <message>
        <source>Добавка №2</source>
        <translation>Addition 2</translation>
    </message>
    <message>
        <source>Добавка №3</source>
        <translation>Addition 3</translation>
    </message>
    <message>
        <source>Добавка №4</source>
        <translation>Addition 4</translation>
    </message>
    <message>
        <source>В/А не скопирована: %1</source>
        <translation>Voltammogram not copied: %1</translation>
    </message>
    <message>
        <source>Кривые В/А не скопированы: %1</source>
        <translation>Voltammograms not copied: %1</translation>
    </message>
    <message>
        <source>Нет копии кривых для восстановления.</source>
        <translation>There is no copy of the curves to restore.</translation>
    </message>
    <message>
        <source>В/А &quot;%1&quot;</source>
        <translation>Voltammogram &quot;%1&quot;</translation>
    </message>
    <message>
        <source> Копировать В/А протокола в *.CVA файл</source>
        <translation> Copy the voltammograms of the protocol to a *.CVA file</translation>
    </message>
    <message>
        <source>Файл %1 не записан: %2</source>
        <translation>File %1 not written: %2</translation>
    </message>
    <message>
        <source>Загрузка В/А в протокол из Файла типа :*.CVA)</source>
        <translation>Load voltammograms into the protocol from a file of type :*.CVA)</translation>
    </message>
    <message>
        <source>Файл %1 не является файлом копирования В/А: кривые не загружены.</source>
        <translation>File %1 is not a voltammogram copy file: no curves loaded.</translation>
    </message>
    <message>
        <source>Буферные В/А загружаются в режиме измерения документа (F7).</source>
        <translation>Buffered voltammograms are loaded in the measurement mode of the document (F7).</translation>
    </message>
</context>
<context>
    <name>DocumentMeasurement</name>
    <message>
        <source>В/А &quot;Фон&quot;</source>
        <translation>Voltammogram &quot;Background&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Проба&quot;</source>
        <translation>Voltammogram &quot;Sample&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 1&quot;</source>
        <translation>Voltammogram &quot;Addition 1&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 2&quot;</source>
        <translation>Voltammogram &quot;Addition 2&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 3&quot;</source>
        <translation>Voltammogram &quot;Addition 3&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 4&quot;</source>
        <translation>Voltammogram &quot;Addition 4&quot;</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Принудительная очистка</source>
        <translation>Forced cleaning</translation>
    </message>
    <message>
        <source>Усреднение В/А</source>
        <translation>Average voltammograms</translation>
    </message>
    <message>
        <source>Взять данные прибора</source>
        <translation>Read the analyser data</translation>
    </message>
    <message>
        <source>Ввод параметров</source>
        <translation>Enter parameters</translation>
    </message>
    <message>
        <source>Таблица добавок</source>
        <translation>Additions table</translation>
    </message>
    <message>
        <source>Измерение не начато: неверное значение параметра %1</source>
        <translation>Measurement not started: wrong value of the parameter %1</translation>
    </message>
    <message>
        <source>Операции : %1</source>
        <translation>Operations : %1</translation>
    </message>
</context>
<context>
    <name>DocumentSession</name>
    <message>
        <source> - Протокол измерения (Методика №%1%2)</source>
        <translation> - Measurement protocol (Method No.%1%2)</translation>
    </message>
    <message>
        <source>Список предыдущих измерений не записан: %1</source>
        <translation>The list of previous measurements was not written: %1</translation>
    </message>
    <message>
        <source>Файл не удален: %1
%2</source>
        <translation>File not deleted: %1
%2</translation>
    </message>
    <message>
        <source>Протокол не записан: %1
%2</source>
        <translation>Protocol not written: %1
%2</translation>
    </message>
    <message>
        <source>Документ: %1</source>
        <translation>Document: %1</translation>
    </message>
    <message>
        <source>Файл NDoc.txt не записан: %1</source>
        <translation>File NDoc.txt not written: %1</translation>
    </message>
    <message>
        <source>Файл WorkDoc.txt не записан: %1</source>
        <translation>File WorkDoc.txt not written: %1</translation>
    </message>
    <message>
        <source> Запись протокола измерений в *.DOC файл</source>
        <translation> Save the measurement protocol to a *.DOC file</translation>
    </message>
    <message>
        <source>Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|Файл копирования В/А(*CVA)|*.CVA</source>
        <translation>Measurement protocol (*.DOC)|*.DOC|(*DCC)|*.DCC|Voltammogram copy file (*CVA)|*.CVA</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Не удалось создать папку</source>
        <translation>Could not create the folder</translation>
    </message>
    <message>
        <source>ожидается ru или en</source>
        <translation>expected ru or en</translation>
    </message>
</context>
<context>
    <name>MeasurementPanel</name>
    <message>
        <source>Вызов панели &quot;Пуск измерения&quot;</source>
        <translation>Open the &quot;Start measurement&quot; panel</translation>
    </message>
    <message>
        <source>Вызов панели ввода параметров измерения</source>
        <translation>Open the measurement parameter panel</translation>
    </message>
    <message>
        <source>стоп</source>
        <translation>stop</translation>
    </message>
    <message>
        <source>эхо</source>
        <translation>clean</translation>
    </message>
    <message>
        <source>Циклы</source>
        <translation>Cycles</translation>
    </message>
    <message>
        <source>Выбор </source>
        <translation>Choose </translation>
    </message>
    <message>
        <source> Выбор ВА </source>
        <translation> Select curves </translation>
    </message>
    <message>
        <source>Средняя</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Добавка</source>
        <translation>Addition</translation>
    </message>
    <message>
        <source>Назначение, операции: Прекращение процесса измерения</source>
        <translation>Purpose, operations: Stop the measurement</translation>
    </message>
    <message>
        <source>Назначение, операции: Пуск принудительная  электрохимическая очистка</source>
        <translation>Purpose, operations: Start forced  electrochemical cleaning</translation>
    </message>
</context>
<context>
    <name>MeasurementStatusBar</name>
    <message>
        <source>Перегрузка </source>
        <translation>Overload </translation>
    </message>
</context>
<context>
    <name>PortPage</name>
    <message>
        <source>недопустимое имя устройства</source>
        <translation>invalid device name</translation>
    </message>
</context>
<context>
    <name>ProtocolDataEntry</name>
    <message>
        <source>Потенциал накопления</source>
        <translation>Accumulation potential</translation>
    </message>
    <message>
        <source>вольт</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Амплитуда развертки</source>
        <translation>Sweep amplitude</translation>
    </message>
    <message>
        <source>Скорость развертки</source>
        <translation>Sweep rate</translation>
    </message>
    <message>
        <source>мв/сек</source>
        <translation>mV/s</translation>
    </message>
    <message>
        <source>Потенциал очистки электрода</source>
        <translation>Electrode cleaning potential</translation>
    </message>
    <message>
        <source>Амплитуда переменного напряжения</source>
        <translation>AC voltage amplitude</translation>
    </message>
    <message>
        <source>мв</source>
        <translation>mV</translation>
    </message>
    <message>
        <source>Время очистки</source>
        <translation>Cleaning time</translation>
    </message>
    <message>
        <source>сек</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Время накопления</source>
        <translation>Accumulation time</translation>
    </message>
    <message>
        <source>Время успокоения</source>
        <translation>Rest time</translation>
    </message>
    <message>
        <source>Диапазон тока</source>
        <translation>Current range</translation>
    </message>
    <message>
        <source>Коэффициент усиления</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Обьем минерализированной пробы</source>
        <translation>Mineralized sample volume</translation>
    </message>
    <message>
        <source>см3</source>
        <translation>cm3</translation>
    </message>
    <message>
        <source>Полный обьем пробы</source>
        <translation>Total sample volume</translation>
    </message>
    <message>
        <source>Исходный обьем вещества</source>
        <translation>Initial sample amount</translation>
    </message>
    <message>
        <source>г</source>
        <translation>g</translation>
    </message>
    <message>
        <source>Дата проведения измерения</source>
        <translation>Measurement date</translation>
    </message>
    <message>
        <source>Время проведения измерения</source>
        <translation>Measurement time</translation>
    </message>
    <message>
        <source>Вид пробы (Жидкая/Сухая)</source>
        <translation>Sample type (Liquid/Dry)</translation>
    </message>
    <message>
        <source>Направление развертки</source>
        <translation>Sweep direction</translation>
    </message>
    <message>
        <source>%1 или %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>больше %1 и не больше %2</source>
        <translation>above %1 and at most %2</translation>
    </message>
    <message>
        <source>от %1 до %2</source>
        <translation>from %1 to %2</translation>
    </message>
    <message>
        <source>допустимо %1</source>
        <translation>allowed %1</translation>
    </message>
    <message>
        <source> Таблица параметров  &lt;&lt; Раздел данных &quot;Измерения&quot; - режим: &quot;Ввод&quot; &gt;&gt; </source>
        <translation> Parameter table  &lt;&lt; Data section &quot;Measurements&quot; - mode: &quot;Entry&quot; &gt;&gt; </translation>
    </message>
    <message>
        <source>Файл: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>Ввод параметров (Методика №%1 для элемента : %2-%3 СЭ: %4)</source>
        <translation>Parameter entry (Method No.%1 for element : %2-%3 accompanying: %4)</translation>
    </message>
    <message>
        <source>Исходный обьем анализируемого жидкого вещ-ва </source>
        <translation>Initial volume of the liquid sample analysed </translation>
    </message>
    <message>
        <source> см3    </source>
        <translation> cm3    </translation>
    </message>
    <message>
        <source>Масса навестки сухого вещества</source>
        <translation>Mass of the dry sample portion</translation>
    </message>
    <message>
        <source> г</source>
        <translation> g</translation>
    </message>
    <message>
        <source>Жидкая</source>
        <translation>Liquid</translation>
    </message>
    <message>
        <source>Сухая</source>
        <translation>Dry</translation>
    </message>
    <message>
        <source>Потенциал очистки</source>
        <translation>Cleaning potential</translation>
    </message>
    <message>
        <source>Амплитуда импульса</source>
        <translation>Pulse amplitude</translation>
    </message>
    <message>
        <source>Концентрация добавки для %1</source>
        <translation>Concentration of the addition for %1</translation>
    </message>
    <message>
        <source>мг/дм³</source>
        <translation>mg/dm³</translation>
    </message>
    <message>
        <source>Объем добавки №%1 для %2</source>
        <translation>Volume of addition %1 for %2</translation>
    </message>
    <message>
        <source>первая добавка делается всегда</source>
        <translation>the first addition is always made</translation>
    </message>
    <message>
        <source>кривая этой добавки уже измерена</source>
        <translation>the curve of this addition is already measured</translation>
    </message>
    <message>
        <source>0 допустим только у добавок после последней сделанной</source>
        <translation>0 is allowed only for additions after the last one made</translation>
    </message>
    <message>
        <source>%1 (допустимо больше 0 и не больше %2 %3: %4)</source>
        <translation>%1 (allowed above 0 and at most %2 %3: %4)</translation>
    </message>
    <message>
        <source> Значение</source>
        <translation> Value</translation>
    </message>
    <message>
        <source>Значения соответствуют  -  OK , нет -  выполняйте ввод !</source>
        <translation>Values are right  -  OK , if not  -  go on entering !</translation>
    </message>
</context>
<context>
    <name>ProtocolFile</name>
    <message>
        <source>Файл: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>имеет неправильный формат!!!</source>
        <translation>has a wrong format!!!</translation>
    </message>
    <message>
        <source>Попытка чтения файла &quot;%1&quot; не удалась!</source>
        <translation>Reading the file &quot;%1&quot; failed!</translation>
    </message>
    <message>
        <source>записан в кодировке UTF-16; протокол хранится в кодировке Windows-1251</source>
        <translation>is written in UTF-16; a protocol is kept in Windows-1251</translation>
    </message>
    <message>
        <source>кривой %1 (%2)</source>
        <translation>curve %1 (%2)</translation>
    </message>
    <message>
        <source>кривых %1–%2</source>
        <translation>curves %1–%2</translation>
    </message>
    <message>
        <source>части параметров, элементов и добавок</source>
        <translation>part of the parameters, elements and additions</translation>
    </message>
    <message>
        <source>части %1</source>
        <translation>part of %1</translation>
    </message>
    <message>
        <source>комментариев</source>
        <translation>comments</translation>
    </message>
    <message>
        <source>результатов обработки</source>
        <translation>processing results</translation>
    </message>
    <message>
        <source>обрывается на строке %1 из %2: нет %3</source>
        <translation>ends at line %1 of %2: missing %3</translation>
    </message>
</context>
<context>
    <name>ProtocolParameters</name>
    <message>
        <source>Дата проведения измерения</source>
        <translation>Measurement date</translation>
    </message>
    <message>
        <source>Время проведения измерения</source>
        <translation>Measurement time</translation>
    </message>
    <message>
        <source>Вид пробы</source>
        <translation>Sample type</translation>
    </message>
    <message>
        <source>Потенциал накопления</source>
        <translation>Accumulation potential</translation>
    </message>
    <message>
        <source>вольт</source>
        <translation>V</translation>
    </message>
    <message>
        <source>Время накопления</source>
        <translation>Accumulation time</translation>
    </message>
    <message>
        <source>сек</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Амплитуда переменного напряжения</source>
        <translation>AC voltage amplitude</translation>
    </message>
    <message>
        <source>мв</source>
        <translation>mV</translation>
    </message>
    <message>
        <source>Скорость развертки</source>
        <translation>Sweep rate</translation>
    </message>
    <message>
        <source>мв/сек</source>
        <translation>mV/s</translation>
    </message>
    <message>
        <source>Амплитуда развертки</source>
        <translation>Sweep amplitude</translation>
    </message>
    <message>
        <source>Диапазон тока</source>
        <translation>Current range</translation>
    </message>
    <message>
        <source>ма</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>Потенциал электрохимической очистки электрода</source>
        <translation>Electrochemical cleaning potential of the electrode</translation>
    </message>
    <message>
        <source>Обьем минерализированной пробы в ячейке</source>
        <translation>Volume of the mineralized sample in the cell</translation>
    </message>
    <message>
        <source>см3</source>
        <translation>cm3</translation>
    </message>
    <message>
        <source>Направление развертки</source>
        <translation>Sweep direction</translation>
    </message>
    <message>
        <source>Обьем минерализированной пробы с фоновым электролитом</source>
        <translation>Volume of the mineralized sample with the background electrolyte</translation>
    </message>
    <message>
        <source>Исходный обьем анализируемого жидкого вещ-ва</source>
        <translation>Initial volume of the liquid sample analysed</translation>
    </message>
    <message>
        <source>Коэффициент усиления</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Основной элемент</source>
        <translation>Main element</translation>
    </message>
    <message>
        <source>Сопутствующий элемент №1</source>
        <translation>Accompanying element 1</translation>
    </message>
    <message>
        <source>Сопутствующий элемент №2</source>
        <translation>Accompanying element 2</translation>
    </message>
    <message>
        <source>Сопутствующий элемент №3</source>
        <translation>Accompanying element 3</translation>
    </message>
    <message>
        <source>Сопутствующий элемент №4</source>
        <translation>Accompanying element 4</translation>
    </message>
    <message>
        <source>Концентрация добавок для ОЭ</source>
        <translation>Concentration of the additions for the main element</translation>
    </message>
    <message>
        <source>мг/Дм3</source>
        <translation>mg/dm3</translation>
    </message>
    <message>
        <source>Объем добавки №1 для ОЭ</source>
        <translation>Volume of addition 1 for the main element</translation>
    </message>
    <message>
        <source>Объем добавки №2 для ОЭ</source>
        <translation>Volume of addition 2 for the main element</translation>
    </message>
    <message>
        <source>Объем добавки №3 для ОЭ</source>
        <translation>Volume of addition 3 for the main element</translation>
    </message>
    <message>
        <source>Объем добавки №4 для ОЭ</source>
        <translation>Volume of addition 4 for the main element</translation>
    </message>
    <message>
        <source>Концентрация добавок для СЭ1</source>
        <translation>Concentration of the additions for accompanying element 1</translation>
    </message>
    <message>
        <source>Объем добавки №1 для СЭ1</source>
        <translation>Volume of addition 1 for accompanying element 1</translation>
    </message>
    <message>
        <source>Объем добавки №2 для СЭ1</source>
        <translation>Volume of addition 2 for accompanying element 1</translation>
    </message>
    <message>
        <source>Объем добавки №3 для СЭ1</source>
        <translation>Volume of addition 3 for accompanying element 1</translation>
    </message>
    <message>
        <source>Объем добавки №4 для СЭ1</source>
        <translation>Volume of addition 4 for accompanying element 1</translation>
    </message>
    <message>
        <source>Концентрация добавок для СЭ2</source>
        <translation>Concentration of the additions for accompanying element 2</translation>
    </message>
    <message>
        <source>Объем добавки №1 для СЭ2</source>
        <translation>Volume of addition 1 for accompanying element 2</translation>
    </message>
    <message>
        <source>Объем добавки №2 для СЭ2</source>
        <translation>Volume of addition 2 for accompanying element 2</translation>
    </message>
    <message>
        <source>Объем добавки №3 для СЭ2</source>
        <translation>Volume of addition 3 for accompanying element 2</translation>
    </message>
    <message>
        <source>Объем добавки №4 для СЭ2</source>
        <translation>Volume of addition 4 for accompanying element 2</translation>
    </message>
    <message>
        <source>Концентрация добавок для СЭ3</source>
        <translation>Concentration of the additions for accompanying element 3</translation>
    </message>
    <message>
        <source>Объем добавки №1 для СЭ3</source>
        <translation>Volume of addition 1 for accompanying element 3</translation>
    </message>
    <message>
        <source>Объем добавки №2 для СЭ3</source>
        <translation>Volume of addition 2 for accompanying element 3</translation>
    </message>
    <message>
        <source>Объем добавки №3 для СЭ3</source>
        <translation>Volume of addition 3 for accompanying element 3</translation>
    </message>
    <message>
        <source>Объем добавки №4 для СЭ3</source>
        <translation>Volume of addition 4 for accompanying element 3</translation>
    </message>
    <message>
        <source>Концентрация добавок для СЭ4</source>
        <translation>Concentration of the additions for accompanying element 4</translation>
    </message>
    <message>
        <source>Объем добавки №1 для СЭ4</source>
        <translation>Volume of addition 1 for accompanying element 4</translation>
    </message>
    <message>
        <source>Объем добавки №2 для СЭ4</source>
        <translation>Volume of addition 2 for accompanying element 4</translation>
    </message>
    <message>
        <source>Объем добавки №3 для СЭ4</source>
        <translation>Volume of addition 3 for accompanying element 4</translation>
    </message>
    <message>
        <source>Объем добавки №4 для СЭ4</source>
        <translation>Volume of addition 4 for accompanying element 4</translation>
    </message>
    <message>
        <source>DminОэ  - Нижн. гр. диап. Оэ</source>
        <translation>Dmin ME  - Lower range limit, ME</translation>
    </message>
    <message>
        <source>DmaxОэ  - Верх. гр. диап. Оэ</source>
        <translation>Dmax ME  - Upper range limit, ME</translation>
    </message>
    <message>
        <source>PвосОэ  - Потен. восстан. Оэ</source>
        <translation>Pred ME  - Reduction potential, ME</translation>
    </message>
    <message>
        <source>DminСэ1 - Нижн. гр. диап. Сэ1</source>
        <translation>Dmin AE1 - Lower range limit, AE1</translation>
    </message>
    <message>
        <source>DmaxСэ1 - Верх. гр. диап. Сэ1</source>
        <translation>Dmax AE1 - Upper range limit, AE1</translation>
    </message>
    <message>
        <source>PвосСэ1 - Потен. восстан. Сэ1</source>
        <translation>Pred AE1 - Reduction potential, AE1</translation>
    </message>
    <message>
        <source>DminСэ2 - Нижн. гр. диап. Сэ2</source>
        <translation>Dmin AE2 - Lower range limit, AE2</translation>
    </message>
    <message>
        <source>DmaxСэ2 - Верх. гр. диап. Сэ2</source>
        <translation>Dmax AE2 - Upper range limit, AE2</translation>
    </message>
    <message>
        <source>PвосСэ2 - Потен. восстан. Сэ2</source>
        <translation>Pred AE2 - Reduction potential, AE2</translation>
    </message>
    <message>
        <source>DminСэ3 - Нижн. гр. диап. Сэ3</source>
        <translation>Dmin AE3 - Lower range limit, AE3</translation>
    </message>
    <message>
        <source>DmaxСэ3 - Верх. гр. диап. Сэ3</source>
        <translation>Dmax AE3 - Upper range limit, AE3</translation>
    </message>
    <message>
        <source>PвосСэ3 - Потен. восстан. Сэ3</source>
        <translation>Pred AE3 - Reduction potential, AE3</translation>
    </message>
    <message>
        <source>DminСэ4 - Нижн. гр. диап. Сэ4</source>
        <translation>Dmin AE4 - Lower range limit, AE4</translation>
    </message>
    <message>
        <source>DmaxСэ4 - Верх. гр. диап. Сэ4</source>
        <translation>Dmax AE4 - Upper range limit, AE4</translation>
    </message>
    <message>
        <source>PвосСэ4 - Потен. восстан. Сэ4</source>
        <translation>Pred AE4 - Reduction potential, AE4</translation>
    </message>
    <message>
        <source>Масса навестки сухого вещества</source>
        <translation>Mass of the dry sample portion</translation>
    </message>
    <message>
        <source> г</source>
        <translation> g</translation>
    </message>
    <message>
        <source>№ парам.</source>
        <translation>Param. no.</translation>
    </message>
    <message>
        <source>Наименование параметра</source>
        <translation>Parameter name</translation>
    </message>
    <message>
        <source>Ед. Изм.</source>
        <translation>Unit</translation>
    </message>
</context>
<context>
    <name>ProtocolRecord</name>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Добавка №1</source>
        <translation>Addition 1</translation>
    </message>
    <message>
        <source>Добавка №2</source>
        <translation>Addition 2</translation>
    </message>
    <message>
        <source>Добавка №3</source>
        <translation>Addition 3</translation>
    </message>
    <message>
        <source>Добавка №4</source>
        <translation>Addition 4</translation>
    </message>
    <message>
        <source>Фон </source>
        <translation>Background </translation>
    </message>
    <message>
        <source>Доб №1</source>
        <translation>Add 1</translation>
    </message>
    <message>
        <source>Доб №2</source>
        <translation>Add 2</translation>
    </message>
    <message>
        <source>Доб №3</source>
        <translation>Add 3</translation>
    </message>
    <message>
        <source>Доб №4</source>
        <translation>Add 4</translation>
    </message>
</context>
<context>
    <name>RecentList</name>
    <message>
        <source>%1.Файл: Нет</source>
        <translation>%1.File: None</translation>
    </message>
</context>
<context>
    <name>ResultFreshness</name>
    <message>
        <source>Отметка об устаревших результатах обработки не записана: </source>
        <translation>The out-of-date mark of the processing results was not written: </translation>
    </message>
</context>
<context>
    <name>SettingsSession</name>
    <message>
        <source>Контур</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Ось Х</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Ось Y</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Цвет панели</source>
        <translation>Panel colour</translation>
    </message>
    <message>
        <source>Цвет Раб.поля</source>
        <translation>Plot area colour</translation>
    </message>
    <message>
        <source>Цвет левой стенки</source>
        <translation>Left wall colour</translation>
    </message>
    <message>
        <source>Цвет бордюра</source>
        <translation>Border colour</translation>
    </message>
    <message>
        <source>Старт цвет</source>
        <translation>Start colour</translation>
    </message>
    <message>
        <source>Конец цвет</source>
        <translation>End colour</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Доб. 1</source>
        <translation>Add. 1</translation>
    </message>
    <message>
        <source>Доб. 2</source>
        <translation>Add. 2</translation>
    </message>
    <message>
        <source>Доб. 3</source>
        <translation>Add. 3</translation>
    </message>
    <message>
        <source>Доб. 4</source>
        <translation>Add. 4</translation>
    </message>
    <message>
        <source>Запись параметров настройки в отдельный файл</source>
        <translation>Save the settings to a separate file</translation>
    </message>
    <message>
        <source>Загрузка параметров настройки из файла</source>
        <translation>Load the settings from a file</translation>
    </message>
    <message>
        <source>Файл настройки (*.NAS)|*.NAS|Любой файл (*.*)|*.*</source>
        <translation>Settings file (*.NAS)|*.NAS|Any file (*.*)|*.*</translation>
    </message>
    <message>
        <source>Файл %1 не записан: %2</source>
        <translation>File %1 not written: %2</translation>
    </message>
    <message>
        <source>Файл %1 не открывается.</source>
        <translation>File %1 cannot be opened.</translation>
    </message>
    <message>
        <source>Файл имеет неправильный формат!</source>
        <translation>The file has a wrong format!</translation>
    </message>
</context>
<context>
    <name>StartPicture</name>
    <message>
        <source>Фон</source>
        <translation>Bkg</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Д 1</source>
        <translation>A 1</translation>
    </message>
    <message>
        <source>Д 2</source>
        <translation>A 2</translation>
    </message>
    <message>
        <source>Д 3</source>
        <translation>A 3</translation>
    </message>
    <message>
        <source>Д 4</source>
        <translation>A 4</translation>
    </message>
</context>
<context>
    <name>StartZones</name>
    <message>
        <source>Панель пуска изерений</source>
        <translation>Measurement start panel</translation>
    </message>
    <message>
        <source>Пуск измерения ВА - Фон</source>
        <translation>Start measuring the voltammogram - Background</translation>
    </message>
    <message>
        <source>Пуск измерения ВА - Пробы</source>
        <translation>Start measuring the voltammogram - Sample</translation>
    </message>
    <message>
        <source>Пуск измерения ВА - Добавки 1</source>
        <translation>Start measuring the voltammogram - Addition 1</translation>
    </message>
    <message>
        <source>Пуск измерения ВА - Добавки 2</source>
        <translation>Start measuring the voltammogram - Addition 2</translation>
    </message>
    <message>
        <source>Пуск измерения ВА - Добавки 3</source>
        <translation>Start measuring the voltammogram - Addition 3</translation>
    </message>
    <message>
        <source>Пуск измерения ВА - Добавки 4</source>
        <translation>Start measuring the voltammogram - Addition 4</translation>
    </message>
</context>
<context>
    <name>TAForm_Show_Grf</name>
    <message>
        <source>Результат настройки</source>
        <translation>Settings preview</translation>
    </message>
    <message>
        <source>Результат настройки графики</source>
        <translation>Preview of the chart settings</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из программы</source>
        <translation>Exit the program</translation>
    </message>
    <message>
        <source>Назначение : Закрыть окно просмотра графиков</source>
        <translation>Purpose : Close the chart preview window</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Справочник Ketra</source>
        <translation>Ketra help</translation>
    </message>
    <message>
        <source>График переместить влево</source>
        <translation>Move the chart left</translation>
    </message>
    <message>
        <source>Назначение : Переместить график влево</source>
        <translation>Purpose : Move the chart left</translation>
    </message>
    <message>
        <source>График переместить вправо</source>
        <translation>Move the chart right</translation>
    </message>
    <message>
        <source>Назначение : Переместить график вправо</source>
        <translation>Purpose : Move the chart right</translation>
    </message>
    <message>
        <source>График переместить вверх</source>
        <translation>Move the chart up</translation>
    </message>
    <message>
        <source>Назначение : Переместить график вверх</source>
        <translation>Purpose : Move the chart up</translation>
    </message>
    <message>
        <source>График переместить вниз</source>
        <translation>Move the chart down</translation>
    </message>
    <message>
        <source>Назначение : Переместить график вниз</source>
        <translation>Purpose : Move the chart down</translation>
    </message>
    <message>
        <source>График увеличить</source>
        <translation>Zoom the chart in</translation>
    </message>
    <message>
        <source>Назначение : Увеличить масштаб графика</source>
        <translation>Purpose : Zoom the chart in</translation>
    </message>
    <message>
        <source>График уменьшить</source>
        <translation>Zoom the chart out</translation>
    </message>
    <message>
        <source>Назначение : Уменьшить масштаб графика</source>
        <translation>Purpose : Zoom the chart out</translation>
    </message>
    <message>
        <source>Восстановить масштаб 1:1</source>
        <translation>Restore the 1:1 scale</translation>
    </message>
    <message>
        <source>Назначение : Восстановить исходный масштаб графика </source>
        <translation>Purpose : Restore the original scale of the chart </translation>
    </message>
    <message>
        <source>Показать в объёме\плоскости</source>
        <translation>Show in 3D\2D</translation>
    </message>
    <message>
        <source>Назначение : Установить\Снять линии кросса</source>
        <translation>Purpose : Set\Remove the cross lines</translation>
    </message>
    <message>
        <source>Изм</source>
        <translation>Meas</translation>
    </message>
    <message>
        <source>Показать режим Анализ\Измерение</source>
        <translation>Show the Analysis\Measurement mode</translation>
    </message>
    <message>
        <source>Развернуть\Восстановить</source>
        <translation>Maximize\Restore</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Переместить график влево</source>
        <translation>Move the chart left</translation>
    </message>
    <message>
        <source>Переместить график вправо</source>
        <translation>Move the chart right</translation>
    </message>
    <message>
        <source>Переместить график вверх</source>
        <translation>Move the chart up</translation>
    </message>
    <message>
        <source>Переместить график вниз</source>
        <translation>Move the chart down</translation>
    </message>
    <message>
        <source>Увеличить масштаб графика</source>
        <translation>Zoom the chart in</translation>
    </message>
    <message>
        <source>Уменьшить масштаб графика</source>
        <translation>Zoom the chart out</translation>
    </message>
    <message>
        <source>Вид отображения -&gt;  в плоскости</source>
        <translation>View -&gt;  flat</translation>
    </message>
</context>
<context>
    <name>TAForm_Tunvik</name>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>&quot;НАСТРОЙКА - Ketra 4.4&quot; </source>
        <translation>&quot;SETTINGS - Ketra 4.4&quot; </translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Ввод параметров настройки и выход из панели</source>
        <translation>Apply the settings and close the panel</translation>
    </message>
    <message>
        <source>Назначение : Ввод и запись параметров настройки в файл и выход из панели</source>
        <translation>Purpose : Apply the settings, write them to the file and close the panel</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из панели без ввода параметров настройки</source>
        <translation>Close the panel without applying the settings</translation>
    </message>
    <message>
        <source>Назначение : Выход из панели без ввода параметров настройки</source>
        <translation>Purpose : Close the panel without applying the settings</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Показать результат настройки графики кривых</source>
        <translation>Show the result of the curve chart settings</translation>
    </message>
    <message>
        <source>Назначение : Показать результат настройки графики кривых спектра и концентрации</source>
        <translation>Purpose : Show the result of the chart settings for the spectrum and concentration curves</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Запись параметров настройки в отдельный файл</source>
        <translation>Save the settings to a separate file</translation>
    </message>
    <message>
        <source>Назначение : Запись параметров настройки в отдельный файл</source>
        <translation>Purpose : Save the settings to a separate file</translation>
    </message>
    <message>
        <source>Загрузка</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Загрузка параметров настройки из файла</source>
        <translation>Load the settings from a file</translation>
    </message>
    <message>
        <source>Назначение : Загрузка параметров настройки из файла</source>
        <translation>Purpose : Load the settings from a file</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Справочник Ketra</source>
        <translation>Ketra help</translation>
    </message>
    <message>
        <source> Графики </source>
        <translation> Charts </translation>
    </message>
    <message>
        <source> Дополнение</source>
        <translation> More</translation>
    </message>
    <message>
        <source> СОМ порт </source>
        <translation> COM port </translation>
    </message>
    <message>
        <source>Архив</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Назначение : Страницы настройки</source>
        <translation>Purpose : Settings pages</translation>
    </message>
    <message>
        <source>Результат настройки</source>
        <translation>Settings preview</translation>
    </message>
    <message>
        <source>Установка параметров настройки графики</source>
        <translation>Chart settings</translation>
    </message>
    <message>
        <source>Установка параметров графики для кривых</source>
        <translation>Chart settings for the curves</translation>
    </message>
    <message>
        <source>Установка последовательного порта связи компьютера с прибором</source>
        <translation>Serial port linking the computer to the analyser</translation>
    </message>
    <message>
        <source>Выбор базы данных архива результатов</source>
        <translation>Database of the results archive</translation>
    </message>
    <message>
        <source>Установка параметров графики для кривых буфера и концентрации</source>
        <translation>Chart settings for the buffer and concentration curves</translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source> Линии </source>
        <translation> Lines </translation>
    </message>
    <message>
        <source> Шрифт цифр </source>
        <translation> Number font </translation>
    </message>
    <message>
        <source> Шрифты заголовков</source>
        <translation> Title fonts</translation>
    </message>
    <message>
        <source> Деления осей </source>
        <translation> Axis ticks </translation>
    </message>
    <message>
        <source>Формат значений</source>
        <translation>Value format</translation>
    </message>
    <message>
        <source>Назначение : Формат чисел откладываемых по осям Х и Y на графике вольтамперограммы</source>
        <translation>Purpose : Format of the numbers on the X and Y axes of the voltammogram chart</translation>
    </message>
    <message>
        <source>Отступления %</source>
        <translation>Margins %</translation>
    </message>
    <message>
        <source>3х мерный</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Назначение : Цвет, вид и стиль шрифта цифр по оси Х графиков</source>
        <translation>Purpose : Colour, face and style of the number font on the X axis</translation>
    </message>
    <message>
        <source>Назначение : Цвет, вид и стиль шрифта цифр по оси Y графиков</source>
        <translation>Purpose : Colour, face and style of the number font on the Y axis</translation>
    </message>
    <message>
        <source>Назначение : Цвет, вид и стиль шрифта заголовка по оси Х графиков</source>
        <translation>Purpose : Colour, face and style of the X axis title font</translation>
    </message>
    <message>
        <source>Назначение : Цвет, вид и стиль шрифта заголовка по оси Y графиков</source>
        <translation>Purpose : Colour, face and style of the Y axis title font</translation>
    </message>
    <message>
        <source>Назначение : Цвет, вид и стиль шрифта основного заголовка графиков</source>
        <translation>Purpose : Colour, face and style of the main chart title font</translation>
    </message>
    <message>
        <source>Назначение : Значение велечины отсупления графика от границ окна</source>
        <translation>Purpose : Margin between the chart and the window edges</translation>
    </message>
    <message>
        <source>Контур</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Назначение : Цвет, толщина линии контура панелей графиков</source>
        <translation>Purpose : Colour and width of the frame line of the chart panels</translation>
    </message>
    <message>
        <source>Ось - X</source>
        <translation>Axis - X</translation>
    </message>
    <message>
        <source>Назначение : Цвет, толщина линии оси Х графиков спектра и концентрации</source>
        <translation>Purpose : Colour and width of the X axis line of the spectrum and concentration charts</translation>
    </message>
    <message>
        <source>Ось - Y</source>
        <translation>Axis - Y</translation>
    </message>
    <message>
        <source>Назначение : Цвет, толщина линии оси Y графиков спектра и концентрации</source>
        <translation>Purpose : Colour and width of the Y axis line of the spectrum and concentration charts</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Назначение : Цвет, толщина и стиль линий масштабной сетки для графиков</source>
        <translation>Purpose : Colour, width and style of the chart grid lines</translation>
    </message>
    <message>
        <source>Режим контура</source>
        <translation>Frame mode</translation>
    </message>
    <message>
        <source>Назначение : Установка режима окраски рабочего поля графиков спектра и концентрации</source>
        <translation>Purpose : Painting mode of the plot area of the spectrum and concentration charts</translation>
    </message>
    <message>
        <source>Цвет панели</source>
        <translation>Panel colour</translation>
    </message>
    <message>
        <source>Назначение : Цвет раскраски панелей графиков</source>
        <translation>Purpose : Colour of the chart panels</translation>
    </message>
    <message>
        <source>Цвет р. поля </source>
        <translation>Plot area colour </translation>
    </message>
    <message>
        <source>Назначение : Цвет раскраски рабочего поля графиков</source>
        <translation>Purpose : Colour of the chart plot area</translation>
    </message>
    <message>
        <source>Ось X</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Ось Y</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>Заголовок</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Ось Х </source>
        <translation>X axis </translation>
    </message>
    <message>
        <source>Назначение : Установка числа делений по оси Х графиков</source>
        <translation>Purpose : Number of ticks on the X axis of the charts</translation>
    </message>
    <message>
        <source>Назначение : Установка числа делений по оси Y графиков</source>
        <translation>Purpose : Number of ticks on the Y axis of the charts</translation>
    </message>
    <message>
        <source>По оси  Y</source>
        <translation>Y  axis</translation>
    </message>
    <message>
        <source>По оси  Х</source>
        <translation>X  axis</translation>
    </message>
    <message>
        <source>Назначение : Установить\Отменить трехмерный режим показа графика</source>
        <translation>Purpose : Turn the 3D view of the chart on\off</translation>
    </message>
    <message>
        <source>Назначение : Значение велечины &quot;объёмности&quot; в трехмерном режиме</source>
        <translation>Purpose : Depth of the chart in the 3D view</translation>
    </message>
    <message>
        <source>всегда чёрный</source>
        <translation>always black</translation>
    </message>
    <message>
        <source>цвет пера</source>
        <translation>pen colour</translation>
    </message>
    <message>
        <source>фон И НЕ перо</source>
        <translation>background AND NOT pen</translation>
    </message>
    <message>
        <source>перо И НЕ фон</source>
        <translation>pen AND NOT background</translation>
    </message>
    <message>
        <source>перо ИЛИ фон</source>
        <translation>pen OR background</translation>
    </message>
    <message>
        <source>перо ИЛИ НЕ фон</source>
        <translation>pen OR NOT background</translation>
    </message>
    <message>
        <source>не рисовать</source>
        <translation>do not draw</translation>
    </message>
    <message>
        <source>НЕ фон</source>
        <translation>NOT background</translation>
    </message>
    <message>
        <source>НЕ (перо ИЛИ фон)</source>
        <translation>NOT (pen OR background)</translation>
    </message>
    <message>
        <source>НЕ (перо ИСКЛ. ИЛИ фон)</source>
        <translation>NOT (pen XOR background)</translation>
    </message>
    <message>
        <source>перо ИСКЛ. ИЛИ фон</source>
        <translation>pen XOR background</translation>
    </message>
    <message>
        <source>Назначение : Параметры стенок в трехмерном режиме</source>
        <translation>Purpose : Walls in the 3D view</translation>
    </message>
    <message>
        <source>Окраска</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>Бордюр</source>
        <translation>Border</translation>
    </message>
    <message>
        <source>Толшина стенки </source>
        <translation>Wall width </translation>
    </message>
    <message>
        <source>Левая стенка</source>
        <translation>Left wall</translation>
    </message>
    <message>
        <source>Правая стенка</source>
        <translation>Right wall</translation>
    </message>
    <message>
        <source> Линии спектра </source>
        <translation> Spectrum lines </translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Добавка 1</source>
        <translation>Addition 1</translation>
    </message>
    <message>
        <source>Добавка 2</source>
        <translation>Addition 2</translation>
    </message>
    <message>
        <source>Добавка 3</source>
        <translation>Addition 3</translation>
    </message>
    <message>
        <source>Добавка 4</source>
        <translation>Addition 4</translation>
    </message>
    <message>
        <source>Назначение : Цвет, толщина и стиль линии &quot;%1&quot; на графике</source>
        <translation>Purpose : Colour, width and style of the line &quot;%1&quot; on the chart</translation>
    </message>
    <message>
        <source> Градиент </source>
        <translation> Gradient </translation>
    </message>
    <message>
        <source>Назначение : Установить\Отменить градиентную окраску графика вольтамперограммы</source>
        <translation>Purpose : Turn the gradient fill of the voltammogram chart on\off</translation>
    </message>
    <message>
        <source>Назначение : Цвет стартового цвета градиентной окраски графика вольтамперограммы</source>
        <translation>Purpose : Start colour of the gradient fill of the voltammogram chart</translation>
    </message>
    <message>
        <source>Назначение : Цвет финишного цвета градиентной окраски графика вольтамперограммы</source>
        <translation>Purpose : End colour of the gradient fill of the voltammogram chart</translation>
    </message>
    <message>
        <source>Анализ</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>End</translation>
    </message>
    <message>
        <source> Направление </source>
        <translation> Direction </translation>
    </message>
    <message>
        <source>Сверху вниз</source>
        <translation>Top to bottom</translation>
    </message>
    <message>
        <source>Назначение : Установка направления градиента сверху вниз</source>
        <translation>Purpose : Gradient from top to bottom</translation>
    </message>
    <message>
        <source>Снизу вверх</source>
        <translation>Bottom to top</translation>
    </message>
    <message>
        <source>Назначение : Установка направления градиента снизу вверх</source>
        <translation>Purpose : Gradient from bottom to top</translation>
    </message>
    <message>
        <source>Справа налево</source>
        <translation>Right to left</translation>
    </message>
    <message>
        <source>Назначение : Установка направления градиента справо налево</source>
        <translation>Purpose : Gradient from right to left</translation>
    </message>
    <message>
        <source>Слева направо</source>
        <translation>Left to right</translation>
    </message>
    <message>
        <source>Назначение : Установка направления градиента слева направо</source>
        <translation>Purpose : Gradient from left to right</translation>
    </message>
    <message>
        <source> Выбор порта связи Зорв-9 с компьютером </source>
        <translation> Port linking the Zorv-9 to the computer </translation>
    </message>
    <message>
        <source>      Установить  порт СОМ 1           &gt;&gt;</source>
        <translation>      Set  port COM 1           &gt;&gt;</translation>
    </message>
    <message>
        <source>      Установить порт СОМ 2           &gt;&gt;</source>
        <translation>      Set port COM 2           &gt;&gt;</translation>
    </message>
    <message>
        <source>      Установить порт СОМ 3           &gt;&gt;</source>
        <translation>      Set port COM 3           &gt;&gt;</translation>
    </message>
    <message>
        <source>      Установить порт СОМ 4           &gt;&gt;</source>
        <translation>      Set port COM 4           &gt;&gt;</translation>
    </message>
    <message>
        <source>Выбран порт</source>
        <translation>Chosen port</translation>
    </message>
    <message>
        <source>Установить</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Устройство порта на этом компьютере</source>
        <translation>Port device on this computer</translation>
    </message>
    <message>
        <source>sim — встроенный имитатор анализатора</source>
        <translation>sim — the built-in analyser simulator</translation>
    </message>
    <message>
        <source>«Установить» записывает выбор в Base_Pr\ComPorts.txt.</source>
        <translation>&quot;Set&quot; writes the choice into Base_Pr\ComPorts.txt.</translation>
    </message>
    <message>
        <source> База данных архива результатов </source>
        <translation> Results archive database </translation>
    </message>
    <message>
        <source>Файл SQLite рабочего места</source>
        <translation>SQLite file of the workstation</translation>
    </message>
    <message>
        <source>Общая база PostgreSQL лаборатории</source>
        <translation>Shared PostgreSQL database of the laboratory</translation>
    </message>
    <message>
        <source>Сервер</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>База данных</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation>User</translation>
    </message>
    <message>
        <source>не задан (как решит libpq)</source>
        <translation>not set (as libpq decides)</translation>
    </message>
    <message>
        <source>Режим TLS (sslmode)</source>
        <translation>TLS mode (sslmode)</translation>
    </message>
    <message>
        <source>Пароль Ketra не хранит: он берётся из файла ~/.pgpass (или из файла, названного переменной PGPASSFILE).</source>
        <translation>Ketra does not keep the password: it is taken from the file ~/.pgpass (or from the file named by the variable PGPASSFILE).</translation>
    </message>
    <message>
        <source>«ОК» записывает выбор в Base_Pr\Archive.ini; он действует со следующего запуска программы.</source>
        <translation>&quot;OK&quot; writes the choice into Base_Pr\Archive.ini; it takes effect from the next start of the program.</translation>
    </message>
    <message>
        <source>Сейчас базу задаёт переменная KETRA_DB (%1), она важнее этой настройки.</source>
        <translation>The database is now set by the variable KETRA_DB (%1), which overrides this setting.</translation>
    </message>
    <message>
        <source>Выбран порт COM%1</source>
        <translation>Chosen port COM%1</translation>
    </message>
    <message>
        <source>Порт не выбран.</source>
        <translation>No port chosen.</translation>
    </message>
    <message>
        <source>Порт COM%1 на этом компьютере: %2</source>
        <translation>Port COM%1 on this computer: %2</translation>
    </message>
    <message>
        <source> (задан переменной KETRA_COM%1, она важнее ComPorts.txt)</source>
        <translation> (set by the variable KETRA_COM%1, which overrides ComPorts.txt)</translation>
    </message>
    <message>
        <source>Файл port.dat не записан: %1</source>
        <translation>File port.dat not written: %1</translation>
    </message>
    <message>
        <source>Файл ComPorts.txt не записан: %1</source>
        <translation>File ComPorts.txt not written: %1</translation>
    </message>
    <message>
        <source>Установлен порт C0M%1</source>
        <translation>Port COM%1 set</translation>
    </message>
    <message>
        <source>Файл Base_Pr\Archive.ini не записан: %1</source>
        <translation>File Base_Pr\Archive.ini not written: %1</translation>
    </message>
    <message>
        <source>Настройки не записаны: %1</source>
        <translation>Settings not written: %1</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As in the system</translation>
    </message>
    <message>
        <source>Назначение : Язык надписей программы</source>
        <translation>Purpose : Language of the program texts</translation>
    </message>
    <message>
        <source>Язык меняется при следующем запуске программы.</source>
        <translation>The language changes at the next start of the program.</translation>
    </message>
    <message>
        <source>Язык интерфейса не записан: %1</source>
        <translation>The interface language was not saved: %1</translation>
    </message>
</context>
<context>
    <name>TForm_LVpar</name>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Автоввод</source>
        <translation>Auto entry</translation>
    </message>
    <message>
        <source>Ввод всех параметров в протокол измерения</source>
        <translation>Enter all parameters into the measurement protocol</translation>
    </message>
    <message>
        <source>Вызов справочника &quot;Ketra-4.0&quot;</source>
        <translation>Open the &quot;Ketra-4.0&quot; help</translation>
    </message>
    <message>
        <source>Отмена ввода параметров в протокол измерения - выход </source>
        <translation>Cancel the parameter entry into the measurement protocol - exit </translation>
    </message>
    <message>
        <source>Таблица ввода значений параметров измерения </source>
        <translation>Table of the measurement parameter values </translation>
    </message>
</context>
<context>
    <name>TForm_LoadBufer</name>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Добавка 1</source>
        <translation>Addition 1</translation>
    </message>
    <message>
        <source>Добавка 2</source>
        <translation>Addition 2</translation>
    </message>
    <message>
        <source>Добавка 3</source>
        <translation>Addition 3</translation>
    </message>
    <message>
        <source>Добавка 4</source>
        <translation>Addition 4</translation>
    </message>
    <message>
        <source>Загрузка буферных В/А</source>
        <translation>Load buffered voltammograms</translation>
    </message>
    <message>
        <source>№ В/А</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Точек</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Вид В/А:</source>
        <translation>Curve kind:</translation>
    </message>
    <message>
        <source>Буферные В/А не загружены: %1</source>
        <translation>Buffered voltammograms not loaded: %1</translation>
    </message>
</context>
<context>
    <name>TForm_Par</name>
    <message>
        <source> Ввод параметра</source>
        <translation> Parameter entry</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> Щелкните по окну ввода !!!</source>
        <translation> Click the entry box !!!</translation>
    </message>
    <message>
        <source>Ошибка при вводе значения: %1</source>
        <translation>Wrong value entered: %1</translation>
    </message>
</context>
<context>
    <name>TForm_ViborVidaVA</name>
    <message>
        <source>Выбор вида В/А</source>
        <translation>Choose the voltammogram kind</translation>
    </message>
    <message>
        <source>%1. Кривые вида &quot;%2&quot;</source>
        <translation>%1. Curves of kind &quot;%2&quot;</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TForm_WidthColor</name>
    <message>
        <source>Линия и цвет</source>
        <translation>Line and colour</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Назначение : Ключ показа линии - Да\Нет</source>
        <translation>Purpose : Show the line - Yes\No</translation>
    </message>
    <message>
        <source> Стиль </source>
        <translation> Style </translation>
    </message>
    <message>
        <source>Сплошная</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>Пунктирная 1</source>
        <translation>Dashed 1</translation>
    </message>
    <message>
        <source>Пунктирная 2</source>
        <translation>Dashed 2</translation>
    </message>
    <message>
        <source>Пунктирная 3</source>
        <translation>Dashed 3</translation>
    </message>
    <message>
        <source>Пунктирная 4</source>
        <translation>Dashed 4</translation>
    </message>
    <message>
        <source>Назначение : Выбор стиля линии</source>
        <translation>Purpose : Choose the line style</translation>
    </message>
    <message>
        <source> Цвет </source>
        <translation> Colour </translation>
    </message>
    <message>
        <source>Выбор</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Назначение : Выбор цвета линии</source>
        <translation>Purpose : Choose the line colour</translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Ширина</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Назначение : Выбор тощины линии</source>
        <translation>Purpose : Choose the line width</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Назначение : Ввод параметров и выход из панели</source>
        <translation>Purpose : Apply and close the panel</translation>
    </message>
    <message>
        <source>Назначение : Отмена ввода и выход из панели</source>
        <translation>Purpose : Cancel and close the panel</translation>
    </message>
</context>
<context>
    <name>TFrmMDIChild</name>
    <message>
        <source>Протокол измерения (Графики В/А)</source>
        <translation>Measurement protocol (Voltammogram charts)</translation>
    </message>
</context>
<context>
    <name>TopOfScale</name>
    <message>
        <source>Кривая &quot;%1&quot; достигла верхней границы шкалы на диапазоне тока %2: пики на ней обрезаны, измерьте её на диапазоне %3.</source>
        <translation>Curve &quot;%1&quot; reached the top of the scale on current range %2: its peaks are clipped; measure it on range %3.</translation>
    </message>
    <message>
        <source>Кривая &quot;%1&quot; достигла верхней границы шкалы на диапазоне тока %2: пики на ней обрезаны, это самый широкий диапазон: разбавьте пробу.</source>
        <translation>Curve &quot;%1&quot; reached the top of the scale on current range %2: its peaks are clipped; this is the widest range: dilute the sample.</translation>
    </message>
</context>
</TS>
