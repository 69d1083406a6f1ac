<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ChartViewCommands</name>
    <message>
        <source>Цвет кросса</source>
        <translation>Crosshair colour</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Инструмент</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Данные</source>
        <translation>&amp;Data</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>&amp;Измерение</source>
        <translation>&amp;Measurement</translation>
    </message>
    <message>
        <source>&amp;Обработка</source>
        <translation>&amp;Processing</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Создать</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Открыть  *.DOC</source>
        <translation>&amp;Open  *.DOC</translation>
    </message>
    <message>
        <source>Импорт кривых…</source>
        <translation>Import curves…</translation>
    </message>
    <message>
        <source> &amp;Закрыть</source>
        <translation> &amp;Close</translation>
    </message>
    <message>
        <source>Со&amp;хранить</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source> Сохранить как</source>
        <translation> Save as</translation>
    </message>
    <message>
        <source>Пр&amp;едыдущие измерения</source>
        <translation>&amp;Previous measurements</translation>
    </message>
    <message>
        <source>Настройка принтера</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Окно</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>Мозаика по Y</source>
        <translation>Tile along Y</translation>
    </message>
    <message>
        <source>Мозаика по X</source>
        <translation>Tile along X</translation>
    </message>
    <message>
        <source>Каскад</source>
        <translation>Cascade</translation>
    </message>
    <message>
        <source>Упорядочить иконки</source>
        <translation>Arrange icons</translation>
    </message>
    <message>
        <source>Удалить В/А с экрана</source>
        <translation>Remove curve from screen</translation>
    </message>
    <message>
        <source>Показать В/А на экране</source>
        <translation>Show curve on screen</translation>
    </message>
    <message>
        <source>Убрать\Показать все В/А</source>
        <translation>Hide\Show all curves</translation>
    </message>
    <message>
        <source>Движение графика</source>
        <translation>Move chart</translation>
    </message>
    <message>
        <source>График вверх</source>
        <translation>Chart up</translation>
    </message>
    <message>
        <source>График вниз</source>
        <translation>Chart down</translation>
    </message>
    <message>
        <source>График влево</source>
        <translation>Chart left</translation>
    </message>
    <message>
        <source>График вправо</source>
        <translation>Chart right</translation>
    </message>
    <message>
        <source>Графики 2D/3D</source>
        <translation>Charts 2D/3D</translation>
    </message>
    <message>
        <source>Цвет кросса</source>
        <translation>Crosshair colour</translation>
    </message>
    <message>
        <source>Установить инструмент</source>
        <translation>Tool panel</translation>
    </message>
    <message>
        <source>Масштаб 1:1</source>
        <translation>Scale 1:1</translation>
    </message>
    <message>
        <source>Лупа</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Лупа &quot;+&quot;</source>
        <translation>Zoom &quot;+&quot;</translation>
    </message>
    <message>
        <source>Лупа &quot;-&quot;</source>
        <translation>Zoom &quot;-&quot;</translation>
    </message>
    <message>
        <source>Лупа &quot;+&quot; только по Y</source>
        <translation>Zoom &quot;+&quot; along Y only</translation>
    </message>
    <message>
        <source>Лупа &quot;-&quot; только по Y</source>
        <translation>Zoom &quot;-&quot; along Y only</translation>
    </message>
    <message>
        <source>Лупа &quot;+&quot; только по  X</source>
        <translation>Zoom &quot;+&quot; along X only</translation>
    </message>
    <message>
        <source>Лупа &quot;-&quot; только по X</source>
        <translation>Zoom &quot;-&quot; along X only</translation>
    </message>
    <message>
        <source>Анимационная Лупа</source>
        <translation>Animated zoom</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Калькулятор</source>
        <translation>Calculator</translation>
    </message>
    <message>
        <source>Память в компьютере</source>
        <translation>Computer memory</translation>
    </message>
    <message>
        <source>&amp;Выбор элемента и методики</source>
        <translation>&amp;Choose element and method</translation>
    </message>
    <message>
        <source>&amp;Ввод параметров</source>
        <translation>&amp;Enter parameters</translation>
    </message>
    <message>
        <source>&amp;Ввод добавок</source>
        <translation>Enter &amp;additions</translation>
    </message>
    <message>
        <source>&amp;Таблица параметров</source>
        <translation>Parameter &amp;table</translation>
    </message>
    <message>
        <source>Таблица точек В/А</source>
        <translation>Curve point table</translation>
    </message>
    <message>
        <source>&amp;Разработка методик</source>
        <translation>Method &amp;development</translation>
    </message>
    <message>
        <source>&amp;Методика</source>
        <translation>&amp;Method</translation>
    </message>
    <message>
        <source>&amp;Список методик</source>
        <translation>Method &amp;list</translation>
    </message>
    <message>
        <source>&amp;Комментарии</source>
        <translation>C&amp;omments</translation>
    </message>
    <message>
        <source>&amp;Редактор методик</source>
        <translation>Method ed&amp;itor</translation>
    </message>
    <message>
        <source>Отчет</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Архив результатов</source>
        <translation>Results archive</translation>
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
        <source>&quot;Фон&quot;</source>
        <translation>&quot;Background&quot;</translation>
    </message>
    <message>
        <source>&quot;Проба&quot;</source>
        <translation>&quot;Sample&quot;</translation>
    </message>
    <message>
        <source>&quot;Добавка 1&quot;</source>
        <translation>&quot;Addition 1&quot;</translation>
    </message>
    <message>
        <source>&quot;Добавка 2&quot;</source>
        <translation>&quot;Addition 2&quot;</translation>
    </message>
    <message>
        <source>&quot;Добавка 3&quot;</source>
        <translation>&quot;Addition 3&quot;</translation>
    </message>
    <message>
        <source>&quot;Добавка 4&quot;</source>
        <translation>&quot;Addition 4&quot;</translation>
    </message>
    <message>
        <source>Вставить В/А &quot;Фон&quot;</source>
        <translation>Paste curve &quot;Background&quot;</translation>
    </message>
    <message>
        <source>Вставить В/А &quot;Проба&quot;</source>
        <translation>Paste curve &quot;Sample&quot;</translation>
    </message>
    <message>
        <source>Вставить В/А &quot;Добавка 1&quot;</source>
        <translation>Paste curve &quot;Addition 1&quot;</translation>
    </message>
    <message>
        <source>Вставить В/А &quot;Добавка 2&quot;</source>
        <translation>Paste curve &quot;Addition 2&quot;</translation>
    </message>
    <message>
        <source>Вставить В/А &quot;Добавка 3&quot;</source>
        <translation>Paste curve &quot;Addition 3&quot;</translation>
    </message>
    <message>
        <source>Вставить В/А &quot;Добавка 4&quot;</source>
        <translation>Paste curve &quot;Addition 4&quot;</translation>
    </message>
    <message>
        <source>Копировать В/А</source>
        <translation>Copy curve</translation>
    </message>
    <message>
        <source>Вырезать В/А</source>
        <translation>Cut curve</translation>
    </message>
    <message>
        <source>Вставить В/А</source>
        <translation>Paste curve</translation>
    </message>
    <message>
        <source>Восстановить</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Копировать все</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>Вставить все</source>
        <translation>Paste all</translation>
    </message>
    <message>
        <source>Дублировать</source>
        <translation>Duplicate</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалить все</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Буфер</source>
        <translation>Buffer</translation>
    </message>
    <message>
        <source>Загрузить буферные В/А </source>
        <translation>Load buffer curves </translation>
    </message>
    <message>
        <source>Загрузить буферную В/А</source>
        <translation>Load buffer curve</translation>
    </message>
    <message>
        <source>Удалить буферную В/А</source>
        <translation>Delete buffer curve</translation>
    </message>
    <message>
        <source>Удалить все буферные В/А</source>
        <translation>Delete all buffer curves</translation>
    </message>
    <message>
        <source>Копировать все В/А в файл</source>
        <translation>Copy all curves to file</translation>
    </message>
    <message>
        <source>Вставить все В/А из файла</source>
        <translation>Paste all curves from file</translation>
    </message>
    <message>
        <source>&amp;Режим измерения</source>
        <translation>&amp;Measurement mode</translation>
    </message>
    <message>
        <source>В/А &quot;Фон&quot;</source>
        <translation>Curve &quot;Background&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Проба&quot;</source>
        <translation>Curve &quot;Sample&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 1&quot;</source>
        <translation>Curve &quot;Addition 1&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 2&quot;</source>
        <translation>Curve &quot;Addition 2&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 3&quot;</source>
        <translation>Curve &quot;Addition 3&quot;</translation>
    </message>
    <message>
        <source>В/А &quot;Добавка 4&quot;</source>
        <translation>Curve &quot;Addition 4&quot;</translation>
    </message>
    <message>
        <source>Измерение В/А</source>
        <translation>Measure curve</translation>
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
        <translation>Curve averaging</translation>
    </message>
    <message>
        <source>&amp;Установить реперы</source>
        <translation>&amp;Reference marks</translation>
    </message>
    <message>
        <source>Движение реперов\диапазонов</source>
        <translation>Move reference marks\ranges</translation>
    </message>
    <message>
        <source>&amp;Диапазоны элементов</source>
        <translation>&amp;Element ranges</translation>
    </message>
    <message>
        <source>Режим обработки</source>
        <translation>Processing mode</translation>
    </message>
    <message>
        <source>Установить пик</source>
        <translation>Set peak</translation>
    </message>
    <message>
        <source>Ручная</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Автоматическая</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Один пик</source>
        <translation>One peak</translation>
    </message>
    <message>
        <source>Все пики</source>
        <translation>All peaks</translation>
    </message>
    <message>
        <source>Вид расчета</source>
        <translation>Calculation</translation>
    </message>
    <message>
        <source>Пик по высоте (H)</source>
        <translation>Peak by height (H)</translation>
    </message>
    <message>
        <source>Пик по площади (S)</source>
        <translation>Peak by area (S)</translation>
    </message>
    <message>
        <source>Занулить В/А &quot;Фон&quot; (H = 0  or S=0)</source>
        <translation>Zero the &quot;Background&quot; curve (H = 0  or S=0)</translation>
    </message>
    <message>
        <source>Сглаживание В/А</source>
        <translation>Curve smoothing</translation>
    </message>
    <message>
        <source>Маркеры H/S</source>
        <translation>H/S markers</translation>
    </message>
    <message>
        <source>Размер окна обработки</source>
        <translation>Processing window size</translation>
    </message>
    <message>
        <source>Восстановить пик</source>
        <translation>Restore peak</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>О справочнике</source>
        <translation>About the help</translation>
    </message>
    <message>
        <source>Измерения</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Назначение, операции: Создать новый протокол</source>
        <translation>Purpose, operations: Create a new protocol</translation>
    </message>
    <message>
        <source>Назначение, операции: Загрузить протокол (файл *.DOC)</source>
        <translation>Purpose, operations: Load a protocol (*.DOC file)</translation>
    </message>
    <message>
        <source>Назначение, операции: Запись в протокол (файл *.DOC)</source>
        <translation>Purpose, operations: Write to the protocol (*.DOC file)</translation>
    </message>
    <message>
        <source>Назначение, операции: Отчет и печать протокола (файл *.DOC)</source>
        <translation>Purpose, operations: Report and printing of the protocol (*.DOC file)</translation>
    </message>
    <message>
        <source>Назначение, операции: Вызов справочника &quot;Ketra-4.0&quot;</source>
        <translation>Purpose, operations: Open the &quot;Ketra-4.0&quot; help</translation>
    </message>
    <message>
        <source>Назначение, операции: Установка режима измерения</source>
        <translation>Purpose, operations: Switch to measurement mode</translation>
    </message>
    <message>
        <source>Назначение, операции: Вызов окна обработки (Режим обработки)</source>
        <translation>Purpose, operations: Open the processing window (Processing mode)</translation>
    </message>
    <message>
        <source>Назначение, операции: Установить\Отменить реперы</source>
        <translation>Purpose, operations: Set\Clear reference marks</translation>
    </message>
    <message>
        <source>Назначение, операции: Удаление кривой В/А с экрана</source>
        <translation>Purpose, operations: Remove a curve from the screen</translation>
    </message>
    <message>
        <source>Назначение, операции: Показать кривую В/А на экране</source>
        <translation>Purpose, operations: Show a curve on the screen</translation>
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
    <name>ElementRanges</name>
    <message>
        <source>Значение потенциала не является числом.</source>
        <translation>The potential value is not a number.</translation>
    </message>
    <message>
        <source>Начало диапазона Dmin должно быть меньше его конца Dmax.</source>
        <translation>The start of the range Dmin must be less than its end Dmax.</translation>
    </message>
    <message>
        <source>Диапазон элемента выходит за пределы развертки (развертка от %1 до %2 В).</source>
        <translation>The element range lies outside the sweep (sweep from %1 to %2 V).</translation>
    </message>
    <message>
        <source>Потенциал репера выходит за пределы развертки (развертка от %1 до %2 В).</source>
        <translation>The reference mark potential lies outside the sweep (sweep from %1 to %2 V).</translation>
    </message>
</context>
<context>
    <name>ElementRangesDialog</name>
    <message>
        <source>Диапазоны элементов - %1</source>
        <translation>Element ranges - %1</translation>
    </message>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Dmin, В</source>
        <translation>Dmin, V</translation>
    </message>
    <message>
        <source>Dmax, В</source>
        <translation>Dmax, V</translation>
    </message>
    <message>
        <source>Репер, В</source>
        <translation>Ref. mark, V</translation>
    </message>
    <message>
        <source>Развертка: от %1 до %2 В</source>
        <translation>Sweep: from %1 to %2 V</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Программа не нашла ни одного установленного на вашем компьютере принтера!</source>
        <translation>The program found no printer installed on your computer!</translation>
    </message>
    <message>
        <source>Настройка принтера</source>
        <translation>Printer setup</translation>
    </message>
    <message>
        <source>Операции : принтер программы - %1</source>
        <translation>Operations : program printer - %1</translation>
    </message>
</context>
<context>
    <name>MeasurementCommands</name>
    <message>
        <source>Протокол не записан: %1
%2</source>
        <translation>The protocol was not written: %1
%2</translation>
    </message>
</context>
<context>
    <name>ProcessingChoice</name>
    <message>
        <source> Одноэлементная обработка файла : </source>
        <translation> Single-element processing of file : </translation>
    </message>
    <message>
        <source> Выборочная обработка файла : </source>
        <translation> Selective processing of file : </translation>
    </message>
    <message>
        <source> Полная обработка элементов файла : </source>
        <translation> Full processing of the elements of file : </translation>
    </message>
    <message>
        <source>Выберите вид обработки.</source>
        <translation>Choose the kind of processing.</translation>
    </message>
    <message>
        <source>Выбран элемент, которого нет в протоколе.</source>
        <translation>An element that is not in the protocol is selected.</translation>
    </message>
    <message>
        <source>Не выбрано ни одного элемента для обработки.</source>
        <translation>No element is selected for processing.</translation>
    </message>
    <message>
        <source>Для одноэлементной обработки выберите один элемент.</source>
        <translation>For single-element processing select one element.</translation>
    </message>
    <message>
        <source>В протоколе нет кривых В/А.</source>
        <translation>The protocol has no voltammograms.</translation>
    </message>
</context>
<context>
    <name>ProcessingCommands</name>
    <message>
        <source>Протокол не записан: %1
%2</source>
        <translation>The protocol was not written: %1
%2</translation>
    </message>
</context>
<context>
    <name>ProcessingKindDialog</name>
    <message>
        <source>Вид обработки</source>
        <translation>Kind of processing</translation>
    </message>
    <message>
        <source>Файл: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>Одноэлементная обработка файла</source>
        <translation>Single-element processing of the file</translation>
    </message>
    <message>
        <source>Выборочная обработка файла</source>
        <translation>Selective processing of the file</translation>
    </message>
    <message>
        <source>Полная обработка элементов файла</source>
        <translation>Full processing of the file&apos;s elements</translation>
    </message>
    <message>
        <source>Элементы</source>
        <translation>Elements</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ProcessingPanel</name>
    <message>
        <source>Оэ</source>
        <translation>ME</translation>
    </message>
    <message>
        <source>Сэ1</source>
        <translation>AE1</translation>
    </message>
    <message>
        <source>Сэ2</source>
        <translation>AE2</translation>
    </message>
    <message>
        <source>Сэ3</source>
        <translation>AE3</translation>
    </message>
    <message>
        <source>Сэ4</source>
        <translation>AE4</translation>
    </message>
    <message>
        <source>Фон</source>
        <translation>Backgr.</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Доб.1</source>
        <translation>Add.1</translation>
    </message>
    <message>
        <source>Доб.2</source>
        <translation>Add.2</translation>
    </message>
    <message>
        <source>Доб.3</source>
        <translation>Add.3</translation>
    </message>
    <message>
        <source>Доб.4</source>
        <translation>Add.4</translation>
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
        <source>Установить пик: &quot;%1&quot;</source>
        <translation>Set peak: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Ручная</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Ручная установка маркеров пика</source>
        <translation>Place the peak markers by hand</translation>
    </message>
    <message>
        <source>Восстановить пик</source>
        <translation>Restore peak</translation>
    </message>
    <message>
        <source>Снять маркеры и вернуться к пику</source>
        <translation>Remove the markers and return to the peak</translation>
    </message>
    <message>
        <source>Один пик</source>
        <translation>One peak</translation>
    </message>
    <message>
        <source>Автоматическая обработка текущей кривой</source>
        <translation>Automatic processing of the current curve</translation>
    </message>
    <message>
        <source>Все пики</source>
        <translation>All peaks</translation>
    </message>
    <message>
        <source>Автоматическая обработка всех кривых и элементов</source>
        <translation>Automatic processing of all curves and elements</translation>
    </message>
    <message>
        <source>Подсказки</source>
        <translation>Hints</translation>
    </message>
    <message>
        <source>Вкл\Выкл подсказки при установке маркеров</source>
        <translation>On\Off hints while placing markers</translation>
    </message>
    <message>
        <source>&quot;Фон&quot; = 0</source>
        <translation>&quot;Backgr.&quot; = 0</translation>
    </message>
    <message>
        <source>Занулить В/А &quot;Фон&quot; (H = 0  or S=0)</source>
        <translation>Zero the &quot;Background&quot; curve (H = 0  or S=0)</translation>
    </message>
    <message>
        <source>График влево</source>
        <translation>Chart left</translation>
    </message>
    <message>
        <source>График вправо</source>
        <translation>Chart right</translation>
    </message>
    <message>
        <source>График вверх</source>
        <translation>Chart up</translation>
    </message>
    <message>
        <source>График вниз</source>
        <translation>Chart down</translation>
    </message>
    <message>
        <source>Маркеры H/S</source>
        <translation>H/S markers</translation>
    </message>
    <message>
        <source>Значения точек графика концентрации</source>
        <translation>Values of the concentration chart points</translation>
    </message>
    <message>
        <source>Размер окна</source>
        <translation>Window size</translation>
    </message>
    <message>
        <source>Размер окна обработки: показать\скрыть график концентрации</source>
        <translation>Processing window size: show\hide the concentration chart</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Вызов справочника: обработка</source>
        <translation>Open the help: processing</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из режима обработки</source>
        <translation>Leave processing mode</translation>
    </message>
    <message>
        <source>Вкл\Выкл Сообщения</source>
        <translation>On\Off Messages</translation>
    </message>
</context>
<context>
    <name>ResultQuality</name>
    <message>
        <source>концентрация не определена</source>
        <translation>concentration undefined</translation>
    </message>
    <message>
        <source>концентрация отрицательна</source>
        <translation>concentration negative</translation>
    </message>
    <message>
        <source>концентрация равна нулю</source>
        <translation>concentration is zero</translation>
    </message>
    <message>
        <source>нет результата</source>
        <translation>no result</translation>
    </message>
    <message>
        <source>нет результата: %1</source>
        <translation>no result: %1</translation>
    </message>
    <message>
        <source>нет добавок</source>
        <translation>no additions</translation>
    </message>
    <message>
        <source>нет пика пробы</source>
        <translation>no sample peak</translation>
    </message>
    <message>
        <source>не задан объём пробы в ячейке</source>
        <translation>sample volume in the cell not set</translation>
    </message>
    <message>
        <source>добавка %1 без пика</source>
        <translation>addition %1 without a peak</translation>
    </message>
    <message>
        <source>нет добавок с объёмом и концентрацией</source>
        <translation>no additions with a volume and a concentration</translation>
    </message>
    <message>
        <source>сигнал не меняется с добавками</source>
        <translation>signal does not change with the additions</translation>
    </message>
    <message>
        <source>сигнал не растёт с добавками</source>
        <translation>signal does not grow with the additions</translation>
    </message>
    <message>
        <source>фон: пик не отличим от шума (вычтено %1, без вычитания %2)</source>
        <translation>background: peak indistinguishable from noise (subtracted %1, without subtraction %2)</translation>
    </message>
    <message>
        <source>фон: пик не отличим от шума (вычтено %1)</source>
        <translation>background: peak indistinguishable from noise (subtracted %1)</translation>
    </message>
    <message>
        <source>фон: пик при другом потенциале (%1 В, у пробы %2 В)</source>
        <translation>background: peak at another potential (%1 V, sample %2 V)</translation>
    </message>
    <message>
        <source>R² %1</source>
        <translation>R² %1</translation>
    </message>
    <message>
        <source>одна добавка: линейность и интервал не оценить</source>
        <translation>one addition: linearity and interval cannot be assessed</translation>
    </message>
    <message>
        <source>добавка %1 вне линии</source>
        <translation>addition %1 off the line</translation>
    </message>
    <message>
        <source>добавка %1: оценка отличается на %2</source>
        <translation>addition %1: estimate differs by %2</translation>
    </message>
    <message>
        <source>добавка %1: шаг сигнала %2 от ожидаемого</source>
        <translation>addition %1: signal step %2 of the expected</translation>
    </message>
    <message>
        <source>результат не записан</source>
        <translation>result not stored</translation>
    </message>
    <message>
        <source>надёжно</source>
        <translation>reliable</translation>
    </message>
    <message>
        <source>проверьте</source>
        <translation>check</translation>
    </message>
    <message>
        <source>результат недействителен</source>
        <translation>result not valid</translation>
    </message>
    <message>
        <source>пик обрезан</source>
        <translation>peak clipped</translation>
    </message>
    <message>
        <source>результат устарел</source>
        <translation>result out of date</translation>
    </message>
    <message>
        <source>результат невозможен: %1</source>
        <translation>result impossible: %1</translation>
    </message>
    <message>
        <source>С учётом разбавления: %1</source>
        <translation>Corrected for dilution: %1</translation>
    </message>
    <message>
        <source> в ячейке</source>
        <translation> in the cell</translation>
    </message>
    <message>
        <source>С учётом разбавления: %1 (P = 95 %, n = %2)</source>
        <translation>Corrected for dilution: %1 (P = 95 %, n = %2)</translation>
    </message>
    <message>
        <source>С учётом разбавления: %1 (интервал не определён: меньше трёх точек)</source>
        <translation>Corrected for dilution: %1 (interval undefined: fewer than three points)</translation>
    </message>
</context>
<context>
    <name>ShellModel</name>
    <message>
        <source>Файла: &quot;&quot;%1&quot;&quot; Нет в данном каталоге. Возможно Вы его уничтожели!</source>
        <translation>The file &quot;&quot;%1&quot;&quot; is not in this folder. Perhaps you deleted it!</translation>
    </message>
    <message>
        <source>Файл SetKetra.nst повреждён: прежние установки сохранены.</source>
        <translation>The file SetKetra.nst is damaged: the previous settings are kept.</translation>
    </message>
    <message>
        <source>Файл Diz_GRF.nas повреждён: прежний вид графиков сохранён.</source>
        <translation>The file Diz_GRF.nas is damaged: the previous chart design is kept.</translation>
    </message>
    <message>
        <source>Новое измерение (список методик и ввод параметров)</source>
        <translation>New measurement (method list and parameter entry)</translation>
    </message>
    <message>
        <source>Операции : %1 — недоступно без окон программы</source>
        <translation>Operations : %1 — not available without the program&apos;s windows</translation>
    </message>
    <message>
        <source>%1: команда недоступна без окон программы.</source>
        <translation>%1: the command is not available without the program&apos;s windows.</translation>
    </message>
    <message>
        <source>Создание протокола (список методик и ввод параметров)</source>
        <translation>Creating a protocol (method list and parameter entry)</translation>
    </message>
    <message>
        <source>Загрузка файлов с протоколами измерения(Файлы типа :*.DOC)</source>
        <translation>Loading measurement protocol files (Files of type :*.DOC)</translation>
    </message>
    <message>
        <source>Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|Файл копирования В/А(*CVA)|*.CVA|Все файлы (*.*)|*</source>
        <translation>Measurement protocol (*.DOC)|*.DOC|(*DCC)|*.DCC|Curve copy file (*CVA)|*.CVA|All files (*.*)|*</translation>
    </message>
    <message>
        <source>Операции : режим измерения (без связи с анализатором)</source>
        <translation>Operations : measurement mode (no link to the analyser)</translation>
    </message>
    <message>
        <source>Файл NDoc.txt не записан: %1</source>
        <translation>The file NDoc.txt was not written: %1</translation>
    </message>
    <message>
        <source>Идёт измерение В/А. При выходе оно будет остановлено командой &quot;стоп&quot;, порт анализатора закрыт, а снимаемая кривая не будет записана в протокол (записанные ранее кривые сохранены).</source>
        <translation>A voltammogram is being measured. On exit it will be stopped with the &quot;stop&quot; command, the analyser port closed, and the curve being recorded will not be written to the protocol (curves written before are kept).</translation>
    </message>
</context>
<context>
    <name>Smoothing</name>
    <message>
        <source>Ширина окна сглаживания должна быть нечётным числом от %1 до %2 точек.</source>
        <translation>The smoothing window width must be an odd number from %1 to %2 points.</translation>
    </message>
    <message>
        <source>Порядок полинома должен быть от 0 до %1.</source>
        <translation>The polynomial order must be from 0 to %1.</translation>
    </message>
    <message>
        <source>Порядок полинома должен быть меньше ширины окна.</source>
        <translation>The polynomial order must be less than the window width.</translation>
    </message>
    <message>
        <source>Не выбрано ни одной кривой для сглаживания.</source>
        <translation>No curve is selected for smoothing.</translation>
    </message>
</context>
<context>
    <name>SmoothingDialog</name>
    <message>
        <source>Сглаживание В/А - %1</source>
        <translation>Curve smoothing - %1</translation>
    </message>
    <message>
        <source>Скользящее среднее</source>
        <translation>Moving average</translation>
    </message>
    <message>
        <source>Савицкого-Голея</source>
        <translation>Savitzky-Golay</translation>
    </message>
    <message>
        <source>Метод сглаживания:</source>
        <translation>Smoothing method:</translation>
    </message>
    <message>
        <source> точек</source>
        <translation> points</translation>
    </message>
    <message>
        <source>Ширина окна:</source>
        <translation>Window width:</translation>
    </message>
    <message>
        <source>Порядок полинома:</source>
        <translation>Polynomial order:</translation>
    </message>
    <message>
        <source>Сглаживаемые кривые</source>
        <translation>Curves to smooth</translation>
    </message>
    <message>
        <source>Просмотр кривой:</source>
        <translation>Preview curve:</translation>
    </message>
    <message>
        <source>Просмотр</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Развертка [мв]</source>
        <translation>Sweep [mV]</translation>
    </message>
    <message>
        <source>Амплитуда тока</source>
        <translation>Current amplitude</translation>
    </message>
    <message>
        <source>Исходная кривая</source>
        <translation>Original curve</translation>
    </message>
    <message>
        <source>Сглаженная кривая</source>
        <translation>Smoothed curve</translation>
    </message>
    <message>
        <source>Сгладить</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>StandardAdditions</name>
    <message>
        <source> мг/Дм3</source>
        <translation> mg/dm3</translation>
    </message>
    <message>
        <source> мг/КГ</source>
        <translation> mg/kg</translation>
    </message>
    <message>
        <source>Площадь пика:= </source>
        <translation>Peak area:= </translation>
    </message>
    <message>
        <source>Высота пика:= </source>
        <translation>Peak height:= </translation>
    </message>
    <message>
        <source>Концентрация %1 в пробе: = %2%3</source>
        <translation>Concentration of %1 in the sample: = %2%3</translation>
    </message>
    <message>
        <source>Погрешность измерения Пи: = %1 %</source>
        <translation>Measurement uncertainty Pi: = %1 %</translation>
    </message>
    <message>
        <source>График концентрации</source>
        <translation>Concentration chart</translation>
    </message>
    <message>
        <source>Co  - Концентрации</source>
        <translation>Co  - Concentrations</translation>
    </message>
    <message>
        <source>Высота пика </source>
        <translation>Peak height </translation>
    </message>
    <message>
        <source>Cд концентрация добавок</source>
        <translation>Cadd concentration of the additions</translation>
    </message>
    <message>
        <source>Co концентрация в ячейке</source>
        <translation>Co concentration in the cell</translation>
    </message>
</context>
<context>
    <name>TForm_Obrabotka</name>
    <message>
        <source>Обработка В/А  - Определение концентрации элемента</source>
        <translation>Curve processing  - Determination of the element concentration</translation>
    </message>
    <message>
        <source>Файлы результатов элементов не очищены: %1</source>
        <translation>The element result files were not cleared: %1</translation>
    </message>
    <message>
        <source> (Методика №</source>
        <translation> (Method No. </translation>
    </message>
    <message>
        <source>&quot;ФОН&quot; Занулен</source>
        <translation>&quot;BACKGROUND&quot; Zeroed</translation>
    </message>
    <message>
        <source>Развертка [В]</source>
        <translation>Sweep [V]</translation>
    </message>
    <message>
        <source>Амплитуда тока</source>
        <translation>Current amplitude</translation>
    </message>
    <message>
        <source>отн. ед.</source>
        <translation>rel. units</translation>
    </message>
    <message>
        <source>Пик элемента</source>
        <translation>Element peak</translation>
    </message>
    <message>
        <source>Косательная</source>
        <translation>Tangent</translation>
    </message>
    <message>
        <source>Высота</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Маркеры</source>
        <translation>Markers</translation>
    </message>
    <message>
        <source>Обработанный пик</source>
        <translation>Processed peak</translation>
    </message>
    <message>
        <source>Остаток</source>
        <translation>Residue</translation>
    </message>
    <message>
        <source>мг/дм³</source>
        <translation>mg/dm³</translation>
    </message>
    <message>
        <source>Точки</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Отметки пика записанного результата не восстановлены: показаны его высота и концентрация.</source>
        <translation>The peak marks of the stored result were not restored: its height and concentration are shown.</translation>
    </message>
    <message>
        <source>Пик элемента %1</source>
        <translation>Element peak %1</translation>
    </message>
    <message>
        <source>Обработанный пик %1</source>
        <translation>Processed peak %1</translation>
    </message>
    <message>
        <source>Пик графика В/А &quot;%1&quot;</source>
        <translation>Peak of the curve &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Вершина пика на кривой &quot;%1&quot; обрезана по верхней границе шкалы.</source>
        <translation>The peak top on the curve &quot;%1&quot; is clipped at the upper limit of the scale.</translation>
    </message>
    <message>
        <source>Результат недействителен: пик обрезан по верхней границе шкалы, измерьте на более широком диапазоне тока.</source>
        <translation>The result is not valid: the peak is clipped at the upper limit of the scale; measure with a wider current range.</translation>
    </message>
    <message>
        <source>Результат невозможен: %1. Проверьте пики, добавки и данные протокола.</source>
        <translation>The result is impossible: %1. Check the peaks, the additions and the protocol data.</translation>
    </message>
    <message>
        <source>Пик не найден на кривой &quot;%1&quot;</source>
        <translation>No peak found on the curve &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: пик на последней кривой не найден, результат не записан</source>
        <translation>%1: no peak found on the last curve, the result is not stored</translation>
    </message>
    <message>
        <source>%1: в протоколе меньше трёх кривых, результат не записан</source>
        <translation>%1: the protocol has fewer than three curves, the result is not stored</translation>
    </message>
    <message>
        <source>%1: протокол не записан: %2</source>
        <translation>%1: the protocol was not written: %2</translation>
    </message>
    <message>
        <source>Протокол не записан: %1</source>
        <translation>The protocol was not written: %1</translation>
    </message>
    <message>
        <source>%1: число кривых в заголовке протокола не совпадает с числом кривых в нём, результат не записан</source>
        <translation>%1: the number of curves in the protocol header does not match the curves it holds, the result is not stored</translation>
    </message>
    <message>
        <source> Запись протокола измерений в *.DOC файл</source>
        <translation> Writing the measurement protocol to a *.DOC file</translation>
    </message>
    <message>
        <source>Протокол измерения (*.DOC)|*.DOC|Любой файл (*.*)|*.*</source>
        <translation>Measurement protocol (*.DOC)|*.DOC|Any file (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>TForm_main</name>
    <message>
        <source>Рабочая папка программы</source>
        <translation>Program working folder</translation>
    </message>
    <message>
        <source>Не удалось подготовить рабочую папку программы:
%1</source>
        <translation>The program working folder could not be prepared:
%1</translation>
    </message>
    <message>
        <source>Архив результатов</source>
        <translation>Results archive</translation>
    </message>
    <message>
        <source>&quot;Ketra-4.4&quot;  Анализ и измерение В/А</source>
        <translation>&quot;Ketra-4.4&quot;  Voltammetric analysis and measurement</translation>
    </message>
    <message>
        <source>Документ:</source>
        <translation>Document:</translation>
    </message>
    <message>
        <source>Операции :</source>
        <translation>Operations :</translation>
    </message>
    <message>
        <source>%1.файл :</source>
        <translation>%1.file :</translation>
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
        <source>Создать *.DOC</source>
        <translation>New *.DOC</translation>
    </message>
    <message>
        <source>Загрузить *.DOC</source>
        <translation>Load *.DOC</translation>
    </message>
</context>
<context>
    <name>ToolCommands</name>
    <message>
        <source>Калькулятор не найден в системе. Его дают пакеты gnome-calculator, kcalc, galculator, mate-calc, qalculate-gtk или x11-apps (xcalc): установите один из них, например: sudo apt-get install galculator</source>
        <translation>No calculator was found on the system. The packages gnome-calculator, kcalc, galculator, mate-calc, qalculate-gtk or x11-apps (xcalc) provide one: install one of them, for example: sudo apt-get install galculator</translation>
    </message>
</context>
<context>
    <name>ToolPanel</name>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отчет</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Обработка</source>
        <translation>Process</translation>
    </message>
    <message>
        <source>Реперы</source>
        <translation>Ref. marks</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Масштаб</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Кросс</source>
        <translation>Cross</translation>
    </message>
    <message>
        <source>дополнение &gt;&gt;</source>
        <translation>extra &gt;&gt;</translation>
    </message>
    <message>
        <source>Порт соединения:</source>
        <translation>Connection port:</translation>
    </message>
    <message>
        <source>Количество В/А:</source>
        <translation>Curves:</translation>
    </message>
    <message>
        <source>Координатные точки &gt;&gt;</source>
        <translation>Coordinates &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>WindowCommands</name>
    <message>
        <source>Операции : панель инструментов скрыта; вернуть её: Ctrl+R (&quot;Установить инструмент&quot;)</source>
        <translation>Operations : the tool panel is hidden; to bring it back: Ctrl+R (&quot;Tool panel&quot;)</translation>
    </message>
</context>
</TS>
