<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ExchangeFiles</name>
    <message>
        <source>0.Параметр №0 Файл</source>
        <translation>0.Parameter No. 0 File</translation>
    </message>
    <message>
        <source> Файл </source>
        <translation> File </translation>
    </message>
    <message>
        <source>0.Параметр №0 Элемент</source>
        <translation>0.Parameter No. 0 Element</translation>
    </message>
    <message>
        <source> Элемент </source>
        <translation> Element </translation>
    </message>
    <message>
        <source>1.Параметр №1 Концентрация</source>
        <translation>1.Parameter No. 1 Concentration</translation>
    </message>
    <message>
        <source> Концентрация </source>
        <translation> Concentration </translation>
    </message>
    <message>
        <source>2.Параметр №2 Погрешность</source>
        <translation>2.Parameter No. 2 Uncertainty</translation>
    </message>
    <message>
        <source> Погрешность </source>
        <translation> Uncertainty </translation>
    </message>
    <message>
        <source>3.Параметр №3 Номер методики</source>
        <translation>3.Parameter No. 3 Method number</translation>
    </message>
    <message>
        <source> № мет. </source>
        <translation> Method No. </translation>
    </message>
    <message>
        <source>4.Параметр №4 Дата изм.</source>
        <translation>4.Parameter No. 4 Meas. date</translation>
    </message>
    <message>
        <source> Дата изм. </source>
        <translation> Meas. date </translation>
    </message>
    <message>
        <source>5.Параметр №5 Время изм.</source>
        <translation>5.Parameter No. 5 Meas. time</translation>
    </message>
    <message>
        <source> Время изм. </source>
        <translation> Meas. time </translation>
    </message>
    <message>
        <source>6.Параметр №6 Вид пробы</source>
        <translation>6.Parameter No. 6 Sample type</translation>
    </message>
    <message>
        <source> Вид пробы</source>
        <translation> Sample type</translation>
    </message>
    <message>
        <source>7.Параметр №7 Потенциал накопления</source>
        <translation>7.Parameter No. 7 Accumulation potential</translation>
    </message>
    <message>
        <source> Рн </source>
        <translation> Eacc </translation>
    </message>
    <message>
        <source>8.Параметр №8 Время накопления</source>
        <translation>8.Parameter No. 8 Accumulation time</translation>
    </message>
    <message>
        <source> Тн </source>
        <translation> tacc </translation>
    </message>
    <message>
        <source>9.Параметр №9 Амплитуда переменного напряжения</source>
        <translation>9.Parameter No. 9 AC voltage amplitude</translation>
    </message>
    <message>
        <source> Ап </source>
        <translation> Eac </translation>
    </message>
    <message>
        <source>10.Параметр №10 Скорость развертки</source>
        <translation>10.Parameter No. 10 Sweep rate</translation>
    </message>
    <message>
        <source> Vp </source>
        <translation> Vp </translation>
    </message>
    <message>
        <source>11.Параметр №11 Амплитуда развертки</source>
        <translation>11.Parameter No. 11 Sweep amplitude</translation>
    </message>
    <message>
        <source> Ap </source>
        <translation> Ap </translation>
    </message>
    <message>
        <source>12.Параметр №12 Диапазон тока</source>
        <translation>12.Parameter No. 12 Current range</translation>
    </message>
    <message>
        <source> Дт </source>
        <translation> Irange </translation>
    </message>
    <message>
        <source>13.Параметр №13 Потенциал электрохимической очистки электрода</source>
        <translation>13.Parameter No. 13 Electrochemical electrode cleaning potential</translation>
    </message>
    <message>
        <source> Po </source>
        <translation> Po </translation>
    </message>
    <message>
        <source>14.Параметр №14 Обьем минерализированной пробы в ячейке ПУ1</source>
        <translation>14.Parameter No. 14 Volume of the digested sample in the PU1 cell</translation>
    </message>
    <message>
        <source> Обьем мин. пробы </source>
        <translation> Dig. sample vol. </translation>
    </message>
    <message>
        <source>15.Параметр №15 Направление развертки</source>
        <translation>15.Parameter No. 15 Sweep direction</translation>
    </message>
    <message>
        <source> Hp </source>
        <translation> Hp </translation>
    </message>
    <message>
        <source>16.Параметр №16 Полный обьем минерализированной пробы</source>
        <translation>16.Parameter No. 16 Total volume of the digested sample</translation>
    </message>
    <message>
        <source> Полный обьем мин. пробы </source>
        <translation> Total dig. sample vol. </translation>
    </message>
    <message>
        <source>17.Параметр №17 Исходный обьем анализируемого жидкого вещ-ва</source>
        <translation>17.Parameter No. 17 Initial volume of the liquid sample analysed</translation>
    </message>
    <message>
        <source> Исх. обьем </source>
        <translation> Initial vol. </translation>
    </message>
    <message>
        <source>18.Параметр №18 Коэффициент усиления</source>
        <translation>18.Parameter No. 18 Gain</translation>
    </message>
    <message>
        <source> Ky </source>
        <translation> Ky </translation>
    </message>
    <message>
        <source>17.Параметр №17 Масса навестки сухого вещества</source>
        <translation>17.Parameter No. 17 Mass of the dry sample aliquot</translation>
    </message>
    <message>
        <source> Масса навески </source>
        <translation> Aliquot mass </translation>
    </message>
    <message>
        <source>19.Параметр №19 Оценка</source>
        <translation>19.Parameter No. 19 Assessment</translation>
    </message>
    <message>
        <source> Оценка </source>
        <translation> Assessment </translation>
    </message>
    <message>
        <source>Недостаточно пиков</source>
        <translation>Not enough peaks</translation>
    </message>
    <message>
        <source>Ошибка при записи файла %1</source>
        <translation>Error writing the file %1</translation>
    </message>
</context>
<context>
    <name>MessageTexts</name>
    <message>
        <source>Для этого элемента в библиотеке нет методик.</source>
        <translation>The library has no methods for this element.</translation>
    </message>
    <message>
        <source>Методика уже выбрана. Чтобы выбрать методику другого элемента, сначала отмените выбор щелчком по элементу выбранной методики.</source>
        <translation>A method is already selected. To select a method for another element, first cancel the selection by clicking the element of the selected method.</translation>
    </message>
    <message>
        <source>Методика не выбрана: номер методики пуст.</source>
        <translation>No method selected: the method number is empty.</translation>
    </message>
    <message>
        <source>Выберите методику в списке.</source>
        <translation>Select a method in the list.</translation>
    </message>
    <message>
        <source>Разработка методики: щёлкните по элементу, для которого создаётся методика.</source>
        <translation>Method development: click the element the method is being created for.</translation>
    </message>
    <message>
        <source>Выберите файл параметров методики (*.MET).</source>
        <translation>Select the method parameter file (*.MET).</translation>
    </message>
    <message>
        <source>Выберите файл текста методики (*.TXT).</source>
        <translation>Select the method text file (*.TXT).</translation>
    </message>
    <message>
        <source>Файл не найден: %1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>Результаты обработки записаны в протокол.</source>
        <translation>The processing results have been written to the protocol.</translation>
    </message>
    <message>
        <source>Кривая не доходит до конца диапазона элемента: обработка ведётся по имеющимся точкам.</source>
        <translation>The curve does not reach the end of the element&apos;s range: processing uses the points available.</translation>
    </message>
    <message>
        <source>Маркеры пика будут найдены заново автоматически.</source>
        <translation>The peak markers will be found again automatically.</translation>
    </message>
    <message>
        <source>Пик не найден: маркеры сняты.</source>
        <translation>No peak found: the markers have been removed.</translation>
    </message>
    <message>
        <source>Первый маркер установлен. Установите второй маркер (другая граница пика).</source>
        <translation>First marker set. Set the second marker (the other boundary of the peak).</translation>
    </message>
    <message>
        <source>Второй маркер установлен. Установите третий маркер (вершина пика).</source>
        <translation>Second marker set. Set the third marker (the peak apex).</translation>
    </message>
    <message>
        <source>Неверное значение параметра: %1</source>
        <translation>Invalid parameter value: %1</translation>
    </message>
    <message>
        <source>Измеряемый вид кривой пропускает ещё не измеренные.</source>
        <translation>The curve type being measured skips curves not yet measured.</translation>
    </message>
    <message>
        <source>На графике остались измерения другого вида кривой.</source>
        <translation>The chart still holds measurements of another curve type.</translation>
    </message>
    <message>
        <source>Другой документ уже находится в режиме измерения. Документ %1 не переведён в режим измерения.</source>
        <translation>Another document is already in measurement mode. Document %1 was not put into measurement mode.</translation>
    </message>
    <message>
        <source>Протокол уже обрабатывается. Завершите обработку, прежде чем начать новую.%1</source>
        <translation>The protocol is already being processed. Finish the processing before starting a new one.%1</translation>
    </message>
    <message>
        <source>Открыто 10 окон документов. Закройте одно из них, чтобы открыть новое.</source>
        <translation>10 document windows are open. Close one of them to open a new one.</translation>
    </message>
    <message>
        <source>Порт соединения COM%1 открыт.</source>
        <translation>Connection port COM%1 opened.</translation>
    </message>
    <message>
        <source>Не удалось открыть порт соединения COM%1.</source>
        <translation>Could not open connection port COM%1.</translation>
    </message>
    <message>
        <source>Анализатор не принял команду пуска измерения.</source>
        <translation>The analyser did not accept the start-measurement command.</translation>
    </message>
    <message>
        <source>Данные анализатора приняты.</source>
        <translation>Analyser data received.</translation>
    </message>
    <message>
        <source>Данные анализатора недоступны.</source>
        <translation>Analyser data unavailable.</translation>
    </message>
    <message>
        <source>Файл Port.dat не найден: выбран порт соединения COM2.</source>
        <translation>File Port.dat not found: connection port COM2 selected.</translation>
    </message>
    <message>
        <source>Выполнено больше 10 измерений: новое измерение займёт место измерения №10.</source>
        <translation>More than 10 measurements done: the new measurement will take the place of measurement No. 10.</translation>
    </message>
    <message>
        <source>Измерение В/А завершено.</source>
        <translation>Voltammetric measurement finished.</translation>
    </message>
    <message>
        <source>Все циклы измерения завершены.</source>
        <translation>All measurement cycles finished.</translation>
    </message>
    <message>
        <source>Принудительная очистка завершена.</source>
        <translation>Forced cleaning finished.</translation>
    </message>
    <message>
        <source>Обработка завершена. Элементы: %1</source>
        <translation>Processing finished. Elements: %1</translation>
    </message>
    <message>
        <source>Вид кривой не выбран: кривая не записана.</source>
        <translation>No curve type selected: the curve was not saved.</translation>
    </message>
    <message>
        <source>Документ %1 открыт в окне обработки. Завершите обработку, прежде чем закрыть его.</source>
        <translation>Document %1 is open in the processing window. Finish the processing before closing it.</translation>
    </message>
    <message>
        <source>Документ находится в режиме измерения. Выйдите из режима измерения, прежде чем создать или открыть протокол.</source>
        <translation>The document is in measurement mode. Leave measurement mode before creating or opening a protocol.</translation>
    </message>
    <message>
        <source>Файл %1 уже существует. Записать поверх него?</source>
        <translation>File %1 already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Завершить работу программы?</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>Записать методику с номером %1?</source>
        <translation>Save the method with number %1?</translation>
    </message>
    <message>
        <source>Открыть текст методики %1 для редактирования?</source>
        <translation>Open the text of method %1 for editing?</translation>
    </message>
    <message>
        <source>Удалить выбранную методику?</source>
        <translation>Delete the selected method?</translation>
    </message>
    <message>
        <source>Просмотреть методику перед загрузкой в библиотеку?
(Нет — загрузить без просмотра)</source>
        <translation>View the method before loading it into the library?
(No — load without viewing)</translation>
    </message>
    <message>
        <source>Кривые сглажены. Записать изменения в протокол %1?</source>
        <translation>The curves have been smoothed. Save the changes to protocol %1?</translation>
    </message>
    <message>
        <source>Создать новую методику на основе выбранной?
(Нет — изменить выбранную методику)</source>
        <translation>Create a new method based on the selected one?
(No — change the selected method)</translation>
    </message>
    <message>
        <source>Протокол %1 не записан под своим именем. Записать его?
(Нет — не записывать: новый протокол, созданный после запуска программы, удаляется вместе с его кривыми; Отмена — не закрывать)</source>
        <translation>Protocol %1 has not been saved under its own name. Save it?
(No — do not save: a new protocol created after the program started is deleted with its curves; Cancel — do not close)</translation>
    </message>
    <message>
        <source>Измеряемый вид кривой пропускает ещё не измеренные. Продолжить измерение?</source>
        <translation>The curve type being measured skips curves not yet measured. Continue the measurement?</translation>
    </message>
    <message>
        <source>Удалить с экрана %1?</source>
        <translation>Remove %1 from the screen?</translation>
    </message>
    <message>
        <source>На графике остались измерения другого вида кривой. Усреднить их?
(Нет — не усреднять: кривая протокола остаётся прежней, измерения уходят с графика и остаются только в буфере; Отмена — не начинать измерение)</source>
        <translation>The chart still holds measurements of another curve type. Average them?
(No — do not average: the protocol curve stays as it was, the measurements leave the chart and stay only in the buffer; Cancel — do not start the measurement)</translation>
    </message>
    <message>
        <source>Копия кривых для команды &quot;Восстановить&quot; не записана: %1
Продолжить без возможности восстановить кривые?</source>
        <translation>The copy of the curves for the &quot;Restore&quot; command was not saved: %1
Continue without the possibility to restore the curves?</translation>
    </message>
    <message>
        <source>Сообщение №%1</source>
        <translation>Message No. %1</translation>
    </message>
    <message>
        <source>Вопрос №%1</source>
        <translation>Question No. %1</translation>
    </message>
</context>
<context>
    <name>ReportDocument</name>
    <message>
        <source>Программа &quot;%1&quot;  </source>
        <translation>Program &quot;%1&quot;  </translation>
    </message>
    <message>
        <source>файл : </source>
        <translation>file : </translation>
    </message>
    <message>
        <source>&quot;Фон&quot;</source>
        <translation>&quot;Blank&quot;</translation>
    </message>
    <message>
        <source>&quot;Проба&quot;</source>
        <translation>&quot;Sample&quot;</translation>
    </message>
    <message>
        <source>&quot;Доб.№1&quot;</source>
        <translation>&quot;Add.1&quot;</translation>
    </message>
    <message>
        <source>&quot;Доб.№2&quot;</source>
        <translation>&quot;Add.2&quot;</translation>
    </message>
    <message>
        <source>&quot;Доб.№3&quot;</source>
        <translation>&quot;Add.3&quot;</translation>
    </message>
    <message>
        <source>&quot;Доб.№4&quot;</source>
        <translation>&quot;Add.4&quot;</translation>
    </message>
    <message>
        <source> 1. Потенциал накопления .........................</source>
        <translation> 1. Accumulation potential .......................</translation>
    </message>
    <message>
        <source>вольт </source>
        <translation>  V   </translation>
    </message>
    <message>
        <source> 2. Время накопления .............................</source>
        <translation> 2. Accumulation time ............................</translation>
    </message>
    <message>
        <source> сек  </source>
        <translation>  s   </translation>
    </message>
    <message>
        <source> 3. Амплитуда переменного напряжения .............</source>
        <translation> 3. AC voltage amplitude .........................</translation>
    </message>
    <message>
        <source>  мв  </source>
        <translation>  mV  </translation>
    </message>
    <message>
        <source> 4. Скорость развертки ...........................</source>
        <translation> 4. Sweep rate .....................................</translation>
    </message>
    <message>
        <source>мв\сек</source>
        <translation> mV/s </translation>
    </message>
    <message>
        <source> 5. Амплитуда развертки ..........................</source>
        <translation> 5. Sweep amplitude ................................</translation>
    </message>
    <message>
        <source> 6. Диапазон тока ................................</source>
        <translation> 6. Current range ..................................</translation>
    </message>
    <message>
        <source> ма   </source>
        <translation>  mA  </translation>
    </message>
    <message>
        <source> 7. Потенциал электрохимической очистки ..........</source>
        <translation> 7. Electrochemical cleaning potential .............</translation>
    </message>
    <message>
        <source> 8. Обьем пробы в ячейке полярографа .............</source>
        <translation> 8. Sample volume in the polarograph cell ..........</translation>
    </message>
    <message>
        <source> см3  </source>
        <translation> cm3  </translation>
    </message>
    <message>
        <source> 9. Направление развертки ........................</source>
        <translation> 9. Sweep direction ................................</translation>
    </message>
    <message>
        <source> +/-  </source>
        <translation> +/-  </translation>
    </message>
    <message>
        <source>10. Концентрация добавки стандартного раствора....</source>
        <translation>10. Standard solution addition concentration ....</translation>
    </message>
    <message>
        <source>мг/Дм3</source>
        <translation>mg/dm3</translation>
    </message>
    <message>
        <source>11. Обьем раствора добавки №1 ....................</source>
        <translation>11. Volume of addition No. 1 ......................</translation>
    </message>
    <message>
        <source>12. Обьем раствора добавки №2 ....................</source>
        <translation>12. Volume of addition No. 2 ......................</translation>
    </message>
    <message>
        <source>13. Обьем раствора добавки №3 ....................</source>
        <translation>13. Volume of addition No. 3 ......................</translation>
    </message>
    <message>
        <source>14. Обьем раствора добавки №4 ....................</source>
        <translation>14. Volume of addition No. 4 ......................</translation>
    </message>
    <message>
        <source>15. Вид пробы ....................................</source>
        <translation>15. Sample type ....................................</translation>
    </message>
    <message>
        <source>  -   </source>
        <translation>  -   </translation>
    </message>
    <message>
        <source>Протокол измерений</source>
        <translation>Measurement Protocol</translation>
    </message>
    <message>
        <source>( Отчет №%1 )</source>
        <translation>( Report No. %1 )</translation>
    </message>
    <message>
        <source>2.Время измерения: </source>
        <translation>2.Measurement time: </translation>
    </message>
    <message>
        <source>Дата измерения: </source>
        <translation>Measurement date: </translation>
    </message>
    <message>
        <source>Имя пробы: </source>
        <translation>Sample name: </translation>
    </message>
    <message>
        <source>Обьект анализа: </source>
        <translation>Analysed object: </translation>
    </message>
    <message>
        <source>Телефон: </source>
        <translation>Phone: </translation>
    </message>
    <message>
        <source>Факс: </source>
        <translation>Fax: </translation>
    </message>
    <message>
        <source>И.О.Ф: </source>
        <translation>Full name: </translation>
    </message>
    <message>
        <source>Адрес: </source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>Окраска кривых:</source>
        <translation>Curve colours:</translation>
    </message>
    <message>
        <source>2.  Параметры измерения кривых</source>
        <translation>2.  Curve measurement parameters</translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>измерения</source>
        <translation>of measure</translation>
    </message>
    <message>
        <source>   Наименование параметра измерения</source>
        <translation>   Measurement parameter</translation>
    </message>
    <message>
        <source>Значения</source>
        <translation>Values</translation>
    </message>
    <message>
        <source>3. Параметры измеренных кривых</source>
        <translation>3. Parameters of the measured curves</translation>
    </message>
    <message>
        <source>10. Вид пробы ....................................</source>
        <translation>10. Sample type ....................................</translation>
    </message>
    <message>
        <source>Проверяющая организация: %1</source>
        <translation>Inspecting organisation: %1</translation>
    </message>
    <message>
        <source>По оси Х - значения Up развертки в вольтах</source>
        <translation>X axis - sweep potential Up in volts</translation>
    </message>
    <message>
        <source>По оси Y - значения I(h) высоты тока в относительных ед.</source>
        <translation>Y axis - current height I(h) in relative units</translation>
    </message>
    <message>
        <source>Анализ наличия в пробе элемента : </source>
        <translation>Analysis of the sample for the element : </translation>
    </message>
    <message>
        <source>Общие сведения :</source>
        <translation>General information :</translation>
    </message>
    <message>
        <source>1.  Графики вольтамперометрических кривых</source>
        <translation>1.  Voltammetric curves</translation>
    </message>
    <message>
        <source>3.  Комментарии к измерениям </source>
        <translation>3.  Measurement comments </translation>
    </message>
    <message>
        <source>По оси Х - зн. Up развертки в вольтах</source>
        <translation>X axis - sweep potential Up, V</translation>
    </message>
    <message>
        <source>По оси Y - зн. I(h) высоты тока в от.ед.</source>
        <translation>Y axis - current height I(h), rel. units</translation>
    </message>
    <message>
        <source>График концентрации элемента %1</source>
        <translation>Concentration plot of element %1</translation>
    </message>
    <message>
        <source>%1 в ячейке</source>
        <translation>%1 in the cell</translation>
    </message>
    <message>
        <source>%1 в добавках</source>
        <translation>%1 in the additions</translation>
    </message>
    <message>
        <source>Концентрация (%1) в пробе:</source>
        <translation>Concentration (%1) in the sample:</translation>
    </message>
    <message>
        <source> мг/Дм3</source>
        <translation> mg/dm3</translation>
    </message>
    <message>
        <source> мг/КГ</source>
        <translation> mg/kg</translation>
    </message>
    <message>
        <source>Погрешность измерения :</source>
        <translation>Measurement uncertainty :</translation>
    </message>
    <message>
        <source>Недостаточно пиков</source>
        <translation>Not enough peaks</translation>
    </message>
    <message>
        <source>Пи:=%1 %</source>
        <translation>U:=%1 %</translation>
    </message>
    <message>
        <source>Расчет по площади пика</source>
        <translation>Calculated from peak area</translation>
    </message>
    <message>
        <source>Расчет по высоте пика</source>
        <translation>Calculated from peak height</translation>
    </message>
    <message>
        <source>1.  Графики пиков В/А и концентрации элемента</source>
        <translation>1.  Voltammetric peaks and element concentration</translation>
    </message>
    <message>
        <source>1.Таблица результатов</source>
        <translation>1.Table of results</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Концентрация мГ/Дм3</source>
        <translation>Concentration mg/dm3</translation>
    </message>
    <message>
        <source>Концентрация мГ/КГ</source>
        <translation>Concentration mg/kg</translation>
    </message>
    <message>
        <source>Погрешность  %</source>
        <translation>Uncertainty  %</translation>
    </message>
    <message>
        <source>Конц. стандарта мГ/Дм3</source>
        <translation>Standard conc. mg/dm3</translation>
    </message>
    <message>
        <source>Обьем добавка 1 см3</source>
        <translation>Addition 1 volume cm3</translation>
    </message>
    <message>
        <source>Обьем добавка 2 см3</source>
        <translation>Addition 2 volume cm3</translation>
    </message>
    <message>
        <source>Обьем добавка 3 см3</source>
        <translation>Addition 3 volume cm3</translation>
    </message>
    <message>
        <source>Обьем добавка 4 см3</source>
        <translation>Addition 4 volume cm3</translation>
    </message>
    <message>
        <source>ОЭ = </source>
        <translation>ME = </translation>
    </message>
    <message>
        <source>СЭ%1 = </source>
        <translation>AE%1 = </translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Оценка: %1</source>
        <translation>Assessment: %1</translation>
    </message>
    <message>
        <source>файл БАЗЫ: %1</source>
        <translation>DATABASE file: %1</translation>
    </message>
    <message>
        <source>Анализ наличия в пробе элементов : </source>
        <translation>Analysis of the sample for the elements : </translation>
    </message>
    <message>
        <source>2. Графики вольтамперометрических кривых</source>
        <translation>2. Voltammetric curves</translation>
    </message>
    <message>
        <source>4. Комментарии к измерениям</source>
        <translation>4. Measurement comments</translation>
    </message>
    <message>
        <source>устарел</source>
        <translation>out of date</translation>
    </message>
    <message>
        <source>пик обрезан</source>
        <translation>peak clipped</translation>
    </message>
    <message>
        <source>невозможен</source>
        <translation>impossible</translation>
    </message>
</context>
<context>
    <name>ReportExport</name>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>Протокол измерений</source>
        <translation>Measurement Protocol</translation>
    </message>
    <message>
        <source>не удается построить PDF для %1</source>
        <translation>cannot build the PDF for %1</translation>
    </message>
    <message>
        <source>не удается построить рисунок для %1</source>
        <translation>cannot build the picture for %1</translation>
    </message>
</context>
<context>
    <name>ReportProtocol</name>
    <message>
        <source>Файл %1: %2</source>
        <translation>File %1: %2</translation>
    </message>
</context>
<context>
    <name>ReportSettings</name>
    <message>
        <source>строка %1 не число</source>
        <translation>line %1 is not a number</translation>
    </message>
    <message>
        <source>файл не открывается</source>
        <translation>the file cannot be opened</translation>
    </message>
</context>
<context>
    <name>ReportSettingsEditor</name>
    <message>
        <source>Не удается записать настройки в файл: %1</source>
        <translation>Cannot write the settings to the file: %1</translation>
    </message>
    <message>
        <source>Не удается прочитать настройки из файла: %1</source>
        <translation>Cannot read the settings from the file: %1</translation>
    </message>
    <message>
        <source>Не удается прочитать настройки из файла: %1 (%2)</source>
        <translation>Cannot read the settings from the file: %1 (%2)</translation>
    </message>
</context>
<context>
    <name>ReportSettingsWindow</name>
    <message>
        <source>Фон</source>
        <translation>Blank</translation>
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
        <source>Настройка визуальных компонент отчета</source>
        <translation>Report Appearance Settings</translation>
    </message>
    <message>
        <source>Настройка графиков:</source>
        <translation>Graph settings:</translation>
    </message>
    <message>
        <source>Общие настройки:</source>
        <translation>General settings:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Выход из настройки отчета сохраняя изменения</source>
        <translation>Leave the report settings, keeping the changes</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Выход из настройки отчета не сохраняя изменения</source>
        <translation>Leave the report settings without keeping the changes</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Запись настроек в файл</source>
        <translation>Save the settings to a file</translation>
    </message>
    <message>
        <source>Загрузка</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Загрузка настроек из файла</source>
        <translation>Load the settings from a file</translation>
    </message>
    <message>
        <source>Восстановление</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Восстановление первоначальных настроек</source>
        <translation>Restore the original settings</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Оси</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>Изменение толщины осей графика</source>
        <translation>Change the width of the graph axes</translation>
    </message>
    <message>
        <source>Изменение цвета осей графика</source>
        <translation>Change the colour of the graph axes</translation>
    </message>
    <message>
        <source>Масштабная сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Подписи под графиками</source>
        <translation>Captions under the graphs</translation>
    </message>
    <message>
        <source>Изменение фонта подписей под графиками</source>
        <translation>Change the font of the captions under the graphs</translation>
    </message>
    <message>
        <source>По оси X - ...</source>
        <translation>X axis - ...</translation>
    </message>
    <message>
        <source>Цифры на осях</source>
        <translation>Axis numbers</translation>
    </message>
    <message>
        <source>Изменение фонта цифр на осях графиков</source>
        <translation>Change the font of the numbers on the graph axes</translation>
    </message>
    <message>
        <source>Разделительные линии отделов</source>
        <translation>Section separator lines</translation>
    </message>
    <message>
        <source>Изменение толщины линий разделяющих разделы отчета</source>
        <translation>Change the width of the lines separating the report sections</translation>
    </message>
    <message>
        <source>Изменение цвета линий разделяющих разделы отчета</source>
        <translation>Change the colour of the lines separating the report sections</translation>
    </message>
    <message>
        <source>Название  разделов отчета</source>
        <translation>Report section titles</translation>
    </message>
    <message>
        <source>Изменение фонта названий разделов отчета</source>
        <translation>Change the font of the report section titles</translation>
    </message>
    <message>
        <source>1. Графики ...</source>
        <translation>1. Graphs ...</translation>
    </message>
    <message>
        <source>Настройки для печати</source>
        <translation>Print settings</translation>
    </message>
    <message>
        <source>Толщина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Цвет:</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>Толщина всех линий при печати</source>
        <translation>Width of all lines when printing</translation>
    </message>
    <message>
        <source>Линии графиков</source>
        <translation>Graph lines</translation>
    </message>
    <message>
        <source>Кривая:</source>
        <translation>Curve:</translation>
    </message>
    <message>
        <source>Изменение толщины линии графика</source>
        <translation>Change the width of the graph line</translation>
    </message>
    <message>
        <source>Вид:</source>
        <translation>Look:</translation>
    </message>
    <message>
        <source>Изменение цвета линии графика</source>
        <translation>Change the colour of the graph line</translation>
    </message>
    <message>
        <source>Закраска графиков</source>
        <translation>Graph fill</translation>
    </message>
    <message>
        <source>Изменение цвета закраски графика</source>
        <translation>Change the fill colour of the graph</translation>
    </message>
    <message>
        <source>Вкл./Откл.</source>
        <translation>On/Off</translation>
    </message>
    <message>
        <source>Включить/Выключить закраску графиков</source>
        <translation>Turn the graph fill on/off</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>файлы настроек (*.cfr)|*.cfr|все файлы (*.*)|*.*</source>
        <translation>settings files (*.cfr)|*.cfr|all files (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>ReportVisit</name>
    <message>
        <source>невозможно прочитать %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>Отчёт не построен. %1</source>
        <translation>The report was not built. %1</translation>
    </message>
    <message>
        <source>Реквизиты не сохранены для следующих отчетов: %1</source>
        <translation>The details were not kept for the next reports: %1</translation>
    </message>
    <message>
        <source>Таблица записана в файл %1</source>
        <translation>The table has been written to the file %1</translation>
    </message>
    <message>
        <source>Печать Протокола измерений (отчет №%1)</source>
        <translation>Printing the Measurement Protocol (report No. %1)</translation>
    </message>
    <message>
        <source>Недостаточное количество В/А для Отчета</source>
        <translation>Not enough voltammograms for the report</translation>
    </message>
    <message>
        <source>Программа не нашла ни одного установленного на вашем компьютере принтера!</source>
        <translation>The program found no printer installed on your computer!</translation>
    </message>
</context>
<context>
    <name>ReportWindow</name>
    <message>
        <source> Имя *.DOC файла   </source>
        <translation> *.DOC file name   </translation>
    </message>
    <message>
        <source>Имя пробы   </source>
        <translation>Sample name   </translation>
    </message>
    <message>
        <source>Объект анализа   </source>
        <translation>Analysed object   </translation>
    </message>
    <message>
        <source>Телефон   </source>
        <translation>Phone   </translation>
    </message>
    <message>
        <source>Факс   </source>
        <translation>Fax   </translation>
    </message>
    <message>
        <source>Ф.И.О.  </source>
        <translation>Full name  </translation>
    </message>
    <message>
        <source>Адрес   </source>
        <translation>Address   </translation>
    </message>
    <message>
        <source>Проверяющая организация   </source>
        <translation>Inspecting organisation   </translation>
    </message>
    <message>
        <source>Отчеты по протоколу измерений</source>
        <translation>Measurement Protocol Reports</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из окон отчета</source>
        <translation>Leave the report windows</translation>
    </message>
    <message>
        <source>Выход из &quot;Отчета по протоколу измерений&quot;</source>
        <translation>Leave &quot;Measurement Protocol Reports&quot;</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Печать отчетов</source>
        <translation>Print the reports</translation>
    </message>
    <message>
        <source>Печать отчета</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Сохранить отчеты в PDF</source>
        <translation>Save the reports as PDF</translation>
    </message>
    <message>
        <source>Сохранить все отчеты в файл PDF</source>
        <translation>Save all reports to a PDF file</translation>
    </message>
    <message>
        <source>Реквизиты</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Вызов окон ввода реквизитов</source>
        <translation>Open the fields of the report details</translation>
    </message>
    <message>
        <source>Ввод</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>Ввести реквизиты в отчеты</source>
        <translation>Enter the details into the reports</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалить реквизиты</source>
        <translation>Delete the details</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Восстановить прежние реквизиты</source>
        <translation>Restore the previous details</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Вызов настройек отчета</source>
        <translation>Open the report settings</translation>
    </message>
    <message>
        <source>Редактор</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Сохранить страницу отчета рисунком PNG и открыть его в программе для рисунков</source>
        <translation>Save the report page as a PNG picture and open it in the picture program</translation>
    </message>
    <message>
        <source>Страница отчета записывается рисунком PNG в папку Base_Pr\Base\Bmp и открывается программой, которая в системе открывает рисунки</source>
        <translation>The report page is saved as a PNG picture in the folder Base_Pr\Base\Bmp and opened with the system&apos;s picture program</translation>
    </message>
    <message>
        <source>В Excel</source>
        <translation>To Excel</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Вызов справочника</source>
        <translation>Open the help</translation>
    </message>
    <message>
        <source> Масштаб: </source>
        <translation> Zoom: </translation>
    </message>
    <message>
        <source>Ввод рекизитов в отчеты</source>
        <translation>Details for the reports</translation>
    </message>
    <message>
        <source>Отчет №%1</source>
        <translation>Report No. %1</translation>
    </message>
    <message>
        <source>Не удается начать печать</source>
        <translation>Cannot start printing</translation>
    </message>
    <message>
        <source>файлы PDF (*.pdf)|*.pdf</source>
        <translation>PDF files (*.pdf)|*.pdf</translation>
    </message>
</context>
<context>
    <name>SampleReport</name>
    <message>
        <source>концентрация в пробе не определена: не задан объём или навеска пробы</source>
        <translation>concentration in the sample not determined: the sample volume or aliquot mass is not set</translation>
    </message>
    <message>
        <source>мг/дм³</source>
        <translation>mg/dm³</translation>
    </message>
    <message>
        <source>мг/кг</source>
        <translation>mg/kg</translation>
    </message>
    <message>
        <source>протокол прочитан не полностью</source>
        <translation>the protocol was not read completely</translation>
    </message>
    <message>
        <source>%1 (копия в архиве): %2</source>
        <translation>%1 (copy in the archive): %2</translation>
    </message>
    <message>
        <source>не названо ни одного протокола</source>
        <translation>no protocol named</translation>
    </message>
    <message>
        <source>определения выполнены по разным методикам: №%1 (%2) и №%3 (%4)</source>
        <translation>the determinations were made by different methods: No. %1 (%2) and No. %3 (%4)</translation>
    </message>
    <message>
        <source>определения выполнены на пробах разного вида: «%1» (%2) и «%3» (%4)</source>
        <translation>the determinations were made on samples of different types: &quot;%1&quot; (%2) and &quot;%3&quot; (%4)</translation>
    </message>
    <message>
        <source>определение %1 (измерено %2) выбрано дважды: параллельные определения — разные измерения</source>
        <translation>determination %1 (measured %2) is chosen twice: parallel determinations are different measurements</translation>
    </message>
    <message>
        <source>нет результата: определение не принято</source>
        <translation>no result: determination not accepted</translation>
    </message>
    <message>
        <source>Аттестат аккредитации: %1</source>
        <translation>Accreditation certificate: %1</translation>
    </message>
    <message>
        <source>Проба: %1</source>
        <translation>Sample: %1</translation>
    </message>
    <message>
        <source>Методика: №%1</source>
        <translation>Method: No. %1</translation>
    </message>
    <message>
        <source>Дата измерения: %1</source>
        <translation>Measurement date: %1</translation>
    </message>
    <message>
        <source>не указана</source>
        <translation>not given</translation>
    </message>
    <message>
        <source>Дата протокола: %1</source>
        <translation>Report date: %1</translation>
    </message>
    <message>
        <source>Показатели точности методики не заданы</source>
        <translation>The method&apos;s accuracy characteristics are not set</translation>
    </message>
    <message>
        <source>Элемент %1</source>
        <translation>Element %1</translation>
    </message>
    <message>
        <source>Параллельные определения, %1: %2</source>
        <translation>Parallel determinations, %1: %2</translation>
    </message>
    <message>
        <source>в пробе</source>
        <translation>in the sample</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Среднее X̄ = %1</source>
        <translation>Mean X̄ = %1</translation>
    </message>
    <message>
        <source>Не принято: %1</source>
        <translation>Not accepted: %1</translation>
    </message>
    <message>
        <source>Проверка: %1</source>
        <translation>Check: %1</translation>
    </message>
    <message>
        <source>Показатели точности: диапазон %1 – %2, δ = %3 %, r = %4 %</source>
        <translation>Accuracy characteristics: range %1 – %2, δ = %3 %, r = %4 %</translation>
    </message>
    <message>
        <source>Результат: %1</source>
        <translation>Result: %1</translation>
    </message>
    <message>
        <source>Записи архива результатов:</source>
        <translation>Results archive entries:</translation>
    </message>
    <message>
        <source>Анализ выполнил: ______________________  /______________________/</source>
        <translation>Analysis performed by: ______________________  /______________________/</translation>
    </message>
    <message>
        <source>Руководитель лаборатории: ______________________  /______________________/</source>
        <translation>Head of laboratory: ______________________  /______________________/</translation>
    </message>
    <message>
        <source>не удается построить PDF для %1</source>
        <translation>cannot build the PDF for %1</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>Наименование лаборатории: ________________________________________ (не задано в настройках)</source>
        <translation>Laboratory name: ________________________________________ (not set in the settings)</translation>
    </message>
    <message>
        <source>Аттестат аккредитации: ________________________________________ (не задан в настройках)</source>
        <translation>Accreditation certificate: ________________________________________ (not set in the settings)</translation>
    </message>
    <message>
        <source>В протоколах нет записанных результатов обработки</source>
        <translation>The protocols hold no saved processing results</translation>
    </message>
    <message>
        <source>Протокол результатов анализа</source>
        <translation>Test Report</translation>
    </message>
</context>
<context>
    <name>Spreadsheet</name>
    <message>
        <source>нет файлов обмена в %1</source>
        <translation>no exchange files in %1</translation>
    </message>
    <message>
        <source>файлы обмена неполны</source>
        <translation>the exchange files are incomplete</translation>
    </message>
    <message>
        <source>не удается создать %1</source>
        <translation>cannot create %1</translation>
    </message>
    <message>
        <source>Результаты</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
</TS>
