<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>ArchiveCharts</name>
    <message>
        <source>проба «%1»</source>
        <translation>sample “%1”</translation>
    </message>
    <message>
        <source>методика %1</source>
        <translation>method %1</translation>
    </message>
    <message>
        <source>рабочее место %1</source>
        <translation>workstation %1</translation>
    </message>
    <message>
        <source>с %1</source>
        <translation>from %1</translation>
    </message>
    <message>
        <source>по %1</source>
        <translation>to %1</translation>
    </message>
    <message>
        <source>Концентрация с учётом разбавления</source>
        <translation>Concentration corrected for dilution</translation>
    </message>
    <message>
        <source>Концентрация в ячейке</source>
        <translation>Concentration in the cell</translation>
    </message>
    <message>
        <source>Концентрация в пробе</source>
        <translation>Concentration in the sample</translation>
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
        <source>%1: результаты по времени</source>
        <translation>%1: results over time</translation>
    </message>
    <message>
        <source>Контрольная карта: %1</source>
        <translation>Control chart: %1</translation>
    </message>
</context>
<context>
    <name>ArchiveExport</name>
    <message>
        <source>экспорт прерван</source>
        <translation>export cancelled</translation>
    </message>
    <message>
        <source>запрос к архиву не выполнен: %1</source>
        <translation>archive query failed: %1</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>не удается создать %1</source>
        <translation>cannot create %1</translation>
    </message>
</context>
<context>
    <name>ArchiveRows</name>
    <message>
        <source>Архив: запись № %1 · %2…</source>
        <translation>Archive: entry No. %1 · %2…</translation>
    </message>
</context>
<context>
    <name>ArchiveThread</name>
    <message>
        <source>архив не открывается</source>
        <translation>the archive does not open</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>Архив результатов</source>
        <translation>Results archive</translation>
    </message>
    <message>
        <source>Данные измерения</source>
        <translation>Measurement data</translation>
    </message>
    <message>
        <source>Файл протокола</source>
        <translation>Protocol file</translation>
    </message>
    <message>
        <source>Тренд</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Контрольная карта</source>
        <translation>Control chart</translation>
    </message>
    <message>
        <source>Повторяемость</source>
        <translation>Repeatability</translation>
    </message>
    <message>
        <source>Журнал изменений</source>
        <translation>Audit trail</translation>
    </message>
    <message>
        <source>Результат пробы…</source>
        <translation>Sample result…</translation>
    </message>
    <message>
        <source>Экспорт CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Экспорт XLSX…</source>
        <translation>Export XLSX…</translation>
    </message>
    <message>
        <source>тренд по</source>
        <translation>trend by</translation>
    </message>
    <message>
        <source>пробе</source>
        <translation>sample</translation>
    </message>
    <message>
        <source>методике</source>
        <translation>method</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>дд.мм.гггг</source>
        <translation>dd.mm.yyyy</translation>
    </message>
    <message>
        <source>измерения</source>
        <translation>measured</translation>
    </message>
    <message>
        <source>записи</source>
        <translation>recorded</translation>
    </message>
    <message>
        <source>часть имени</source>
        <translation>part of the name</translation>
    </message>
    <message>
        <source>все</source>
        <translation>all</translation>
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
        <source>без оценки</source>
        <translation>not assessed</translation>
    </message>
    <message>
        <source>Найти</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>с</source>
        <translation>from</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Методика</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Оценка</source>
        <translation>Assessment</translation>
    </message>
    <message>
        <source>Рабочее место</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Дата не читается: нужна дд.мм.гггг</source>
        <translation>The date does not read: dd.mm.yyyy is needed</translation>
    </message>
    <message>
        <source>Запрос к архиву не выполнен: </source>
        <translation>Archive query failed: </translation>
    </message>
    <message>
        <source>Запрос к архиву…</source>
        <translation>Querying the archive…</translation>
    </message>
    <message>
        <source>Запрос отменён</source>
        <translation>Query cancelled</translation>
    </message>
    <message>
        <source>Найдено: %1</source>
        <translation>Found: %1</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Exporting…</translation>
    </message>
    <message>
        <source>Записано строк: %1 в %2</source>
        <translation>Rows written: %1 to %2</translation>
    </message>
    <message>
        <source>Экспорт результатов в CSV</source>
        <translation>Export results to CSV</translation>
    </message>
    <message>
        <source>Экспорт результатов в XLSX</source>
        <translation>Export results to XLSX</translation>
    </message>
    <message>
        <source>Книга Excel (*.xlsx)|*.xlsx</source>
        <translation>Excel workbook (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>В архиве нет данных измерения этого результата</source>
        <translation>The archive holds no measurement data for this result</translation>
    </message>
    <message>
        <source>В архиве нет данных измерения этого результата: %1</source>
        <translation>The archive holds no measurement data for this result: %1</translation>
    </message>
    <message>
        <source>Файла %1 нет или он не читается; открываются данные измерения из архива</source>
        <translation>The file %1 is missing or unreadable; the measurement data from the archive are opened</translation>
    </message>
    <message>
        <source>Файл %1 изменён после записи этого результата в архив: его данные могут отличаться от тех, по которым получен результат</source>
        <translation>The file %1 was changed after this result was recorded in the archive: its data may differ from those the result was obtained from</translation>
    </message>
    <message>
        <source>Выберите в таблице результат: его элемент и проба (или методика) зададут график</source>
        <translation>Select a result in the table: its element and sample (or method) define the chart</translation>
    </message>
    <message>
        <source>Выберите в таблице результат: его элемент и методика зададут контроль повторяемости</source>
        <translation>Select a result in the table: its element and method define the repeatability control</translation>
    </message>
    <message>
        <source>Выберите в таблице результат: будет показан журнал его протокола</source>
        <translation>Select a result in the table: its protocol&apos;s audit trail will be shown</translation>
    </message>
    <message>
        <source>Выберите в таблице строки параллельных определений одной пробы: не менее двух протоколов</source>
        <translation>Select the rows of the parallel determinations of one sample in the table: at least two protocols</translation>
    </message>
    <message>
        <source>Экспорт: %1 из %2 строк</source>
        <translation>Export: %1 of %2 rows</translation>
    </message>
    <message>
        <source>Экспорт: %1 строк</source>
        <translation>Export: %1 rows</translation>
    </message>
</context>
<context>
    <name>AtomicFile</name>
    <message>
        <source>нет места на диске</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>нет прав доступа</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>диск или папка только для чтения</source>
        <translation>the disk or folder is read-only</translation>
    </message>
    <message>
        <source>нет такой папки или файла</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>слишком длинное имя файла</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>папка, а не файл</source>
        <translation>a folder, not a file</translation>
    </message>
    <message>
        <source>именованный канал, а не обычный файл</source>
        <translation>a named pipe, not a regular file</translation>
    </message>
    <message>
        <source>устройство, а не обычный файл</source>
        <translation>a device, not a regular file</translation>
    </message>
    <message>
        <source>сокет, а не обычный файл</source>
        <translation>a socket, not a regular file</translation>
    </message>
    <message>
        <source>не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>Файл %1 не найден</source>
        <translation>File %1 not found</translation>
    </message>
    <message>
        <source>Нет прав на чтение файла %1</source>
        <translation>No permission to read the file %1</translation>
    </message>
    <message>
        <source>Не удаётся открыть файл %1: %2</source>
        <translation>Cannot open the file %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся прочитать файл %1: %2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик: %2 байт, допускается не более %3</source>
        <translation>The file %1 is too large: %2 bytes, at most %3 are allowed</translation>
    </message>
    <message>
        <source>Ошибка чтения файла %1: %2</source>
        <translation>Error reading the file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик: более %2 байт</source>
        <translation>The file %1 is too large: more than %2 bytes</translation>
    </message>
    <message>
        <source>Не удаётся записать %1: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 только для чтения; он не изменён</source>
        <translation>The file %1 is read-only; it was not changed</translation>
    </message>
    <message>
        <source>Не удаётся создать временный файл для %1: %2</source>
        <translation>Cannot create a temporary file for %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся сбросить на диск %1: %2</source>
        <translation>Cannot flush %1 to the disk: %2</translation>
    </message>
    <message>
        <source>Не удаётся закрыть %1: %2</source>
        <translation>Cannot close %1: %2</translation>
    </message>
    <message>
        <source>Не удаётся заменить %1: %2</source>
        <translation>Cannot replace %1: %2</translation>
    </message>
    <message>
        <source>не удается создать %1: %2</source>
        <translation>cannot create %1: %2</translation>
    </message>
    <message>
        <source>не удается записать %1</source>
        <translation>cannot write %1</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>AuditWindow</name>
    <message>
        <source>Журнал изменений: %1</source>
        <translation>Audit trail: %1</translation>
    </message>
    <message>
        <source>Записано</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <source>Событие</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Оператор</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Рабочее место</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Файл протокола</source>
        <translation>Protocol file</translation>
    </message>
    <message>
        <source>Контрольная сумма записи</source>
        <translation>Entry checksum</translation>
    </message>
    <message>
        <source>Запрос к архиву…</source>
        <translation>Querying the archive…</translation>
    </message>
    <message>
        <source>Записей: %1</source>
        <translation>Entries: %1</translation>
    </message>
</context>
<context>
    <name>ChartLogic</name>
    <message>
        <source>отн. ед.</source>
        <translation>rel. units</translation>
    </message>
    <message>
        <source>отн. ед., Dт = %1 мА</source>
        <translation>rel. units, Dt = %1 mA</translation>
    </message>
    <message>
        <source>А</source>
        <translation>A</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>мкА</source>
        <translation>µA</translation>
    </message>
    <message>
        <source>нА</source>
        <translation>nA</translation>
    </message>
    <message>
        <source>пА</source>
        <translation>pA</translation>
    </message>
    <message>
        <source>E = %1 мВ   I = %2</source>
        <translation>E = %1 mV   I = %2</translation>
    </message>
    <message>
        <source>U - Развертка - значения развертки  [мв] -&quot;Катодная развертка&quot; [-]</source>
        <translation>U - Sweep - sweep potentials  [mV] -&quot;Cathodic sweep&quot; [-]</translation>
    </message>
    <message>
        <source>U - Развертка - значения развертки  [мв] - &quot;Анодная развертка&quot; [+]</source>
        <translation>U - Sweep - sweep potentials  [mV] - &quot;Anodic sweep&quot; [+]</translation>
    </message>
</context>
<context>
    <name>ChartPainter</name>
    <message>
        <source>Нет результатов для графика</source>
        <translation>No results for the chart</translation>
    </message>
    <message>
        <source>Дата измерения; результатов: %1</source>
        <translation>Measurement date; results: %1</translation>
    </message>
    <message>
        <source>Нет результатов для контрольной карты</source>
        <translation>No results for the control chart</translation>
    </message>
    <message>
        <source>опорный период</source>
        <translation>reference period</translation>
    </message>
    <message>
        <source>Номер результата по порядку измерения</source>
        <translation>Result number in order of measurement</translation>
    </message>
    <message>
        <source>среднее</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>Опорный период: %1 результатов, среднее %2, s %3</source>
        <translation>Reference period: %1 results, mean %2, s %3</translation>
    </message>
    <message>
        <source>Границ нет: %1</source>
        <translation>No limits: %1</translation>
    </message>
    <message>
        <source>Нарушений правил нет</source>
        <translation>No rule violations</translation>
    </message>
    <message>
        <source>и ещё %1 с нарушениями</source>
        <translation>and %1 more with violations</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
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
    <name>ChartWindow</name>
    <message>
        <source>Опорный период с</source>
        <translation>Reference period from</translation>
    </message>
    <message>
        <source>дд.мм.гггг</source>
        <translation>dd.mm.yyyy</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Пересчитать</source>
        <translation>Recalculate</translation>
    </message>
    <message>
        <source>(пусто: первые 20 результатов)</source>
        <translation>(empty: the first 20 results)</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Контроль повторяемости: %1</source>
        <translation>Repeatability control: %1</translation>
    </message>
    <message>
        <source>Тренд: %1</source>
        <translation>Trend: %1</translation>
    </message>
    <message>
        <source>Контрольная карта: %1</source>
        <translation>Control chart: %1</translation>
    </message>
    <message>
        <source>Запрос к архиву не выполнен: %1</source>
        <translation>Archive query failed: %1</translation>
    </message>
    <message>
        <source>Пар параллельных определений: %1, за пределами: %2</source>
        <translation>Pairs of parallel determinations: %1, beyond the limits: %2</translation>
    </message>
    <message>
        <source>Запрос к архиву…</source>
        <translation>Querying the archive…</translation>
    </message>
    <message>
        <source>Дата опорного периода не читается: нужна дд.мм.гггг</source>
        <translation>A date of the reference period does not read: dd.mm.yyyy is needed</translation>
    </message>
    <message>
        <source>Результатов: %1</source>
        <translation>Results: %1</translation>
    </message>
    <message>
        <source>Результатов: %1, с нарушениями: %2</source>
        <translation>Results: %1, with violations: %2</translation>
    </message>
    <message>
        <source>Границ нет: %1</source>
        <translation>No limits: %1</translation>
    </message>
    <message>
        <source>график ещё не построен</source>
        <translation>the chart has not been drawn yet</translation>
    </message>
    <message>
        <source>не удается напечатать график</source>
        <translation>cannot print the chart</translation>
    </message>
    <message>
        <source>Сохранить график в PDF</source>
        <translation>Save the chart as PDF</translation>
    </message>
    <message>
        <source>Сохранить график рисунком</source>
        <translation>Save the chart as a picture</translation>
    </message>
    <message>
        <source>результаты записаны</source>
        <translation>results recorded</translation>
    </message>
    <message>
        <source>результаты изменены</source>
        <translation>results changed</translation>
    </message>
    <message>
        <source>кривая измерена</source>
        <translation>curve measured</translation>
    </message>
    <message>
        <source>кривая изменена</source>
        <translation>curve edited</translation>
    </message>
    <message>
        <source>кривая удалена</source>
        <translation>curve deleted</translation>
    </message>
    <message>
        <source>сохранён под другим именем</source>
        <translation>saved under another name</translation>
    </message>
    <message>
        <source>применена методика</source>
        <translation>method applied</translation>
    </message>
    <message>
        <source>внесён в архив</source>
        <translation>entered into the archive</translation>
    </message>
    <message>
        <source>выдан результат пробы</source>
        <translation>sample result issued</translation>
    </message>
</context>
<context>
    <name>ControlRules</name>
    <message>
        <source>в опорном периоде меньше двух результатов</source>
        <translation>the reference period has fewer than two results</translation>
    </message>
    <message>
        <source>в опорном периоде есть нечисловой результат</source>
        <translation>the reference period has a non-numeric result</translation>
    </message>
    <message>
        <source>в опорном периоде все результаты одинаковы: разброс равен нулю</source>
        <translation>all results of the reference period are equal: the spread is zero</translation>
    </message>
    <message>
        <source>в опорном периоде все результаты одинаковы в пределах знаков протокола: разброса нет</source>
        <translation>all results of the reference period are equal within the protocol&apos;s digits: there is no spread</translation>
    </message>
    <message>
        <source>выход за 3s</source>
        <translation>beyond 3s</translation>
    </message>
    <message>
        <source>2 из 3 за 2s</source>
        <translation>2 of 3 beyond 2s</translation>
    </message>
    <message>
        <source>8 подряд с одной стороны</source>
        <translation>8 in a row on one side</translation>
    </message>
</context>
<context>
    <name>EvaluationTableModel</name>
    <message>
        <source>надёжно</source>
        <translation>reliable</translation>
    </message>
    <message>
        <source>проверьте</source>
        <translation>check</translation>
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
        <source>Дата измерения</source>
        <translation>Measurement date</translation>
    </message>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Методика</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Концентрация</source>
        <translation>Concentration</translation>
    </message>
    <message>
        <source>Ед.</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Оценка</source>
        <translation>Assessment</translation>
    </message>
    <message>
        <source>Рабочее место</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Оператор</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Записано</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <source>Файл протокола</source>
        <translation>Protocol file</translation>
    </message>
    <message>
        <source>запрос к архиву не выполнен</source>
        <translation>archive query failed</translation>
    </message>
    <message>
        <source> (срезан)</source>
        <translation> (clipped)</translation>
    </message>
</context>
<context>
    <name>Guarded</name>
    <message>
        <source>неизвестная ошибка</source>
        <translation>unknown error</translation>
    </message>
</context>
<context>
    <name>Indexer</name>
    <message>
        <source>не протокол</source>
        <translation>not a protocol</translation>
    </message>
</context>
<context>
    <name>IndexerProgress</name>
    <message>
        <source>Протоколы: %1 из %2, записано %3, уже в архиве %4, не прочитано %5</source>
        <translation>Protocols: %1 of %2, recorded %3, already in the archive %4, unreadable %5</translation>
    </message>
    <message>
        <source>, отказано %1</source>
        <translation>, refused %1</translation>
    </message>
</context>
<context>
    <name>MeasurementRun</name>
    <message>
        <source>Операции : Принудительная очистка</source>
        <translation>Operations : Forced cleaning</translation>
    </message>
    <message>
        <source>Операции : Прервать измерение</source>
        <translation>Operations : Abort measurement</translation>
    </message>
    <message>
        <source>Очистка</source>
        <translation>Cleaning</translation>
    </message>
    <message>
        <source>Ошибка измерения: %1</source>
        <translation>Measurement error: %1</translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода: %1</source>
        <translation>Input/output error: %1</translation>
    </message>
    <message>
        <source>U - Развертка - значения развертки  [мв] - &quot;Катодная развертка&quot; [-]</source>
        <translation>U - Sweep - sweep potentials  [mV] - &quot;Cathodic sweep&quot; [-]</translation>
    </message>
    <message>
        <source>U - Развертка - значения развертки  [мв] - &quot;Анодная развертка&quot; [+]</source>
        <translation>U - Sweep - sweep potentials  [mV] - &quot;Anodic sweep&quot; [+]</translation>
    </message>
    <message>
        <source>измерения вида %1 не усреднены; они остались в буфере (Правка → Буфер)</source>
        <translation>the runs of kind %1 were not averaged; they remain in the buffer (Edit → Buffer)</translation>
    </message>
    <message>
        <source>Накопление</source>
        <translation>Accumulation</translation>
    </message>
    <message>
        <source>Успокоение</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>Развертка</source>
        <translation>Sweep</translation>
    </message>
    <message>
        <source>Ток: %1</source>
        <translation>Current: %1</translation>
    </message>
    <message>
        <source>U: %1 мВ</source>
        <translation>U: %1 mV</translation>
    </message>
    <message>
        <source>Точек: %1</source>
        <translation>Points: %1</translation>
    </message>
    <message>
        <source>повреждённых на линии записей пропущено: %1</source>
        <translation>records damaged on the line skipped: %1</translation>
    </message>
    <message>
        <source>значений тока за пределами шкалы ±2048: %1, они ограничены шкалой</source>
        <translation>current values beyond the ±2048 scale: %1, clipped to the scale</translation>
    </message>
    <message>
        <source>Pн = </source>
        <translation>Eacc = </translation>
    </message>
    <message>
        <source>Ap = </source>
        <translation>Ascan = </translation>
    </message>
    <message>
        <source>Vp = </source>
        <translation>Vscan = </translation>
    </message>
    <message>
        <source>Po = </source>
        <translation>Eclean = </translation>
    </message>
    <message>
        <source>Aп = </source>
        <translation>Aac = </translation>
    </message>
    <message>
        <source>Tо = </source>
        <translation>tclean = </translation>
    </message>
    <message>
        <source>Tн = </source>
        <translation>tacc = </translation>
    </message>
    <message>
        <source>Tу = </source>
        <translation>trest = </translation>
    </message>
    <message>
        <source>Нр = </source>
        <translation>Dir = </translation>
    </message>
    <message>
        <source>Дт = </source>
        <translation>Irange = </translation>
    </message>
    <message>
        <source>Ку = </source>
        <translation>Gain = </translation>
    </message>
</context>
<context>
    <name>PluginError</name>
    <message>
        <source>
В библиотеке %1 (папка %2) нет функции &quot;%3&quot;</source>
        <translation>
The library %1 (folder %2) has no function &quot;%3&quot;</translation>
    </message>
    <message>
        <source>
Не найден файл %1 в папке %2</source>
        <translation>
The file %1 was not found in the folder %2</translation>
    </message>
    <message>
        <source>
Файл %1 в папке %2 собран для другой версии программы (версия интерфейса модулей %3, нужна %4): установите модуль из того же выпуска, что и программа</source>
        <translation>
The file %1 in the folder %2 is built for another version of the program (plug-in interface version %3, %4 is needed): install the plug-in from the same release as the program</translation>
    </message>
    <message>
        <source>
Файл %1 в папке %2 не является модулем этой программы: в нём нет функции &quot;%3&quot;</source>
        <translation>
The file %1 in the folder %2 is not a plug-in of this program: it has no function &quot;%3&quot;</translation>
    </message>
    <message>
        <source>
Файл %1 в папке %2 есть, но не загружается: он повреждён или собран не для этой программы</source>
        <translation>
The file %1 in the folder %2 exists but does not load: it is damaged or not built for this program</translation>
    </message>
    <message>
        <source>DLL не загрузилась !!!</source>
        <translation>DLL did not load !!!</translation>
    </message>
    <message>
        <source>Адресс не присвоен !!!</source>
        <translation>Address not assigned !!!</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>Таблица добавок (%1)</source>
        <translation>Additions table (%1)</translation>
    </message>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Концентрация добавки, мг/дм³</source>
        <translation>Addition concentration, mg/dm³</translation>
    </message>
    <message>
        <source>Объем добавки №1, см3</source>
        <translation>Addition 1 volume, cm3</translation>
    </message>
    <message>
        <source>Объем добавки №2, см3</source>
        <translation>Addition 2 volume, cm3</translation>
    </message>
    <message>
        <source>Объем добавки №3, см3</source>
        <translation>Addition 3 volume, cm3</translation>
    </message>
    <message>
        <source>Объем добавки №4, см3</source>
        <translation>Addition 4 volume, cm3</translation>
    </message>
    <message>
        <source>Введите концентрации и объемы добавок</source>
        <translation>Enter the concentrations and volumes of the additions</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ошибка при вводе значения: </source>
        <translation>Invalid value entered: </translation>
    </message>
    <message>
        <source>Таблица параметров (%1)</source>
        <translation>Parameters table (%1)</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Таблица точек В/А (%1)</source>
        <translation>Voltammogram points table (%1)</translation>
    </message>
    <message>
        <source>U, В</source>
        <translation>U, V</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Копировать таблицу точек в буфер обмена</source>
        <translation>Copy the points table to the clipboard</translation>
    </message>
    <message>
        <source>Комментарии (%1)</source>
        <translation>Comments (%1)</translation>
    </message>
    <message>
        <source>Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC</source>
        <translation>Measurement protocol (*.DOC)|*.DOC|(*DCC)|*.DCC</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Вопрос</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Загрузка файлов с протоколами измерения(Файлы типа :*.DOC)</source>
        <translation>Load measurement protocol files (files of type: *.DOC)</translation>
    </message>
    <message>
        <source>Справка — Ketra-4.4</source>
        <translation>Help — Ketra-4.4</translation>
    </message>
    <message>
        <source>&lt;p&gt;Страница справки %1 не найдена в папке Base_Pr\Help.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Help page %1 was not found in the folder Base_Pr\Help.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>%1 МБ</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Память всего: %1
</source>
        <translation>Total memory: %1
</translation>
    </message>
    <message>
        <source>Память доступна: %1
</source>
        <translation>Available memory: %1
</translation>
    </message>
    <message>
        <source>Файл подкачки всего: %1
</source>
        <translation>Total swap: %1
</translation>
    </message>
    <message>
        <source>Файл подкачки свободно: %1
</source>
        <translation>Free swap: %1
</translation>
    </message>
    <message>
        <source>Занято программой: %1</source>
        <translation>Used by the program: %1</translation>
    </message>
    <message>
        <source>Память в компьютере</source>
        <translation>Computer memory</translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>Результаты записаны в протокол, но не в архив: %1</source>
        <translation>The results were written to the protocol but not to the archive: %1</translation>
    </message>
    <message>
        <source>Очередь архива не читается: %1</source>
        <translation>The archive queue does not read: %1</translation>
    </message>
    <message>
        <source>Архив результатов недоступен, ждут отправки: %1</source>
        <translation>The results archive is unavailable, waiting to be sent: %1</translation>
    </message>
    <message>
        <source>Архив результатов: ждут отправки %1</source>
        <translation>Results archive: waiting to be sent %1</translation>
    </message>
    <message>
        <source>Архив результатов: %1</source>
        <translation>Results archive: %1</translation>
    </message>
    <message>
        <source>Архив отказался принять записей: %1 (ketra-cli db status)</source>
        <translation>Entries the archive refused: %1 (ketra-cli db status)</translation>
    </message>
</context>
<context>
    <name>Repeatability</name>
    <message>
        <source>выше предела действия</source>
        <translation>above the action limit</translation>
    </message>
    <message>
        <source>выше предела предупреждения</source>
        <translation>above the warning limit</translation>
    </message>
    <message>
        <source>Контроль повторяемости: %1</source>
        <translation>Repeatability control: %1</translation>
    </message>
    <message>
        <source>методика %1</source>
        <translation>method %1</translation>
    </message>
    <message>
        <source>выданы с %1</source>
        <translation>issued from %1</translation>
    </message>
    <message>
        <source>по %1</source>
        <translation>to %1</translation>
    </message>
    <message>
        <source>Нет результатов проб для контроля повторяемости</source>
        <translation>No sample results for the repeatability control</translation>
    </message>
    <message>
        <source>Относительный размах r_k, %</source>
        <translation>Relative range r_k, %</translation>
    </message>
    <message>
        <source>Номер пары параллельных определений по порядку выдачи результатов</source>
        <translation>Number of the pair of parallel determinations in order of issue</translation>
    </message>
    <message>
        <source>предел действия</source>
        <translation>action limit</translation>
    </message>
    <message>
        <source>предел предупреждения</source>
        <translation>warning limit</translation>
    </message>
    <message>
        <source>средняя линия</source>
        <translation>centre line</translation>
    </message>
    <message>
        <source>r = %1 %, σr = r/%6 = %2 %: средняя линия %7·σr = %3 %, предел предупреждения %8·σr = %4 %, предел действия %9·σr = %5 %</source>
        <translation>r = %1 %, σr = r/%6 = %2 %: centre line %7·σr = %3 %, warning limit %8·σr = %4 %, action limit %9·σr = %5 %</translation>
    </message>
    <message>
        <source>Пар параллельных определений: %1</source>
        <translation>Pairs of parallel determinations: %1</translation>
    </message>
    <message>
        <source>; результатов без показателей точности (не нанесены): %1</source>
        <translation>; results without accuracy characteristics (not plotted): %1</translation>
    </message>
    <message>
        <source>Все размахи в пределах предупреждения</source>
        <translation>All ranges within the warning limit</translation>
    </message>
    <message>
        <source>и ещё %1 за пределами</source>
        <translation>and %1 more beyond the limits</translation>
    </message>
</context>
<context>
    <name>SampleResultController</name>
    <message>
        <source>%1: байты протокола в архиве не совпадают с его контрольной суммой</source>
        <translation>%1: the protocol&apos;s bytes in the archive do not match its checksum</translation>
    </message>
    <message>
        <source>результат устарел: кривые протокола изменены после записи результата в архив (%1)</source>
        <translation>the result is out of date: the protocol&apos;s curves were changed after the result was recorded in the archive (%1)</translation>
    </message>
    <message>
        <source>%1: в архиве нет, SHA-256 %2…</source>
        <translation>%1: not in the archive, SHA-256 %2…</translation>
    </message>
    <message>
        <source>%1: записи № %2, SHA-256 %3…</source>
        <translation>%1: entries No. %2, SHA-256 %3…</translation>
    </message>
    <message>
        <source>результат пробы ещё не вычислен</source>
        <translation>the sample result has not been calculated yet</translation>
    </message>
    <message>
        <source>протокол результатов не выпущен: есть непринятые определения</source>
        <translation>the test report is not issued: some determinations were not accepted</translation>
    </message>
    <message>
        <source>не удается напечатать протокол результатов анализа</source>
        <translation>cannot print the test report</translation>
    </message>
    <message>
        <source>Проба: %1
Методика: №%2</source>
        <translation>Sample: %1
Method: No. %2</translation>
    </message>
    <message>
        <source>Показатели точности методики не заданы</source>
        <translation>The accuracy characteristics of the method are not set</translation>
    </message>
    <message>
        <source>не принято: %1</source>
        <translation>not accepted: %1</translation>
    </message>
</context>
<context>
    <name>SampleResultWindow</name>
    <message>
        <source>Результат пробы</source>
        <translation>Sample result</translation>
    </message>
    <message>
        <source>Проба:</source>
        <translation>Sample:</translation>
    </message>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Параллельные определения</source>
        <translation>Parallel determinations</translation>
    </message>
    <message>
        <source>Проверка</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Результат</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Запрос к архиву…</source>
        <translation>Querying the archive…</translation>
    </message>
    <message>
        <source>Печать…</source>
        <translation>Print…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>В архиве нет данных измерения %1</source>
        <translation>The archive holds no measurement data of %1</translation>
    </message>
    <message>
        <source>В архиве нет данных измерения %1: %2</source>
        <translation>The archive holds no measurement data of %1: %2</translation>
    </message>
    <message>
        <source>Результат пробы не получен: %1</source>
        <translation>No sample result: %1</translation>
    </message>
    <message>
        <source>Методика: №%1</source>
        <translation>Method: No. %1</translation>
    </message>
    <message>
        <source>Показатели точности методики не заданы</source>
        <translation>The accuracy characteristics of the method are not set</translation>
    </message>
    <message>
        <source>Не принято: %1</source>
        <translation>Not accepted: %1</translation>
    </message>
    <message>
        <source>Протокол результатов анализа можно выпустить: «Печать…» или «PDF…»</source>
        <translation>The test report can be issued: “Print…” or “PDF…”</translation>
    </message>
    <message>
        <source>Протокол результатов анализа записан: %1</source>
        <translation>Test report written: %1</translation>
    </message>
    <message>
        <source>Протокол результатов анализа отправлен на печать</source>
        <translation>Test report sent to the printer</translation>
    </message>
    <message>
        <source>Сохранить протокол результатов анализа в PDF</source>
        <translation>Save the test report as PDF</translation>
    </message>
    <message>
        <source>Результат пробы не записан в архив: %1</source>
        <translation>The sample result was not recorded in the archive: %1</translation>
    </message>
    <message>
        <source>
Результат записан в архив</source>
        <translation>
The result is recorded in the archive</translation>
    </message>
    <message>
        <source>
Результат записан в архив: %1</source>
        <translation>
The result is recorded in the archive: %1</translation>
    </message>
</context>
<context>
    <name>SpoolAlarm</name>
    <message>
        <source>Результаты записаны в протокол, но не в архив: %1

Программа будет пытаться снова, пока открыта. Если она закроется раньше, внесите протоколы в архив командой ketra-cli db index ПАПКА.</source>
        <translation>The results were written to the protocol but not to the archive: %1

The program will keep trying while it is open. If it closes before, enter the protocols into the archive with the command ketra-cli db index FOLDER.</translation>
    </message>
</context>
<context>
    <name>StartDialog</name>
    <message>
        <source>Ketra-4.4 — начало работы</source>
        <translation>Ketra-4.4 — getting started</translation>
    </message>
    <message>
        <source>Выберите, с чего начать работу:</source>
        <translation>Choose how to start:</translation>
    </message>
    <message>
        <source>Новое измерение (выбор методики и ввод параметров)</source>
        <translation>New measurement (choose a method and enter the parameters)</translation>
    </message>
    <message>
        <source>Продолжить с текущим протоколом</source>
        <translation>Continue with the current protocol</translation>
    </message>
    <message>
        <source>Открыть файл протокола…</source>
        <translation>Open a protocol file…</translation>
    </message>
</context>
<context>
    <name>StoredProtocol</name>
    <message>
        <source>в архиве неверная контрольная сумма протокола</source>
        <translation>the archive holds an invalid checksum of the protocol</translation>
    </message>
    <message>
        <source>байты протокола в архиве не совпадают с его контрольной суммой</source>
        <translation>the protocol&apos;s bytes in the archive do not match its checksum</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>не удается создать %1: %2</source>
        <translation>cannot create %1: %2</translation>
    </message>
    <message>
        <source>%1 — не папка; копии из архива туда не пишутся</source>
        <translation>%1 is not a folder; copies from the archive are not written there</translation>
    </message>
    <message>
        <source>папка %1 принадлежит другому пользователю; копии из архива туда не пишутся</source>
        <translation>the folder %1 belongs to another user; copies from the archive are not written there</translation>
    </message>
    <message>
        <source>не удается закрыть папку %1 от других: %2</source>
        <translation>cannot close the folder %1 to others: %2</translation>
    </message>
</context>
<context>
    <name>TZorvComm</name>
    <message>
        <source>Связь с анализатором прервана: порт %1 больше не доступен%2.</source>
        <translation>Connection to the analyser lost: the port %1 is no longer available%2.</translation>
    </message>
    <message>
        <source>У порта %1 нет линий RTS/CTS, анализатор не может принять команду%2.</source>
        <translation>The port %1 has no RTS/CTS lines, the analyser cannot receive a command%2.</translation>
    </message>
    <message>
        <source>Анализатор не отвечает: нет сигнала CTS на порту %1.</source>
        <translation>The analyser does not respond: no CTS signal on the port %1.</translation>
    </message>
    <message>
        <source>С порта %1 приходят данные, но ни одной верной записи анализатора за %2 с.</source>
        <translation>Data arrive from the port %1, but not one valid analyser record in %2 s.</translation>
    </message>
    <message>
        <source>Анализатор закончил развертку (STOP), не передав ни одной точки.</source>
        <translation>The analyser finished the sweep (STOP) without sending a single point.</translation>
    </message>
    <message>
        <source>Анализатор передал больше точек, чем вмещает одно измерение (%1).</source>
        <translation>The analyser sent more points than one measurement holds (%1).</translation>
    </message>
</context>
<context>
    <name>TermiosDevice</name>
    <message>
        <source>Нет прав на устройство %1: его открывают только члены группы &quot;%2&quot;. Попросите администратора выполнить &quot;sudo adduser %3 %2&quot; и войдите в систему заново.</source>
        <translation>No permission for the device %1: only members of the group &quot;%2&quot; can open it. Ask the administrator to run &quot;sudo adduser %3 %2&quot; and log in again.</translation>
    </message>
</context>
<context>
    <name>TrainingCellDock</name>
    <message>
        <source>Состав пробы не понят: ожидается %1</source>
        <translation>The sample composition is not understood: expected %1</translation>
    </message>
    <message>
        <source>Учебная ячейка</source>
        <translation>Training cell</translation>
    </message>
    <message>
        <source>Порт соединен с имитатором анализатора: раствор в ячейке задается здесь.</source>
        <translation>The port is connected to the analyser simulator: the solution in the cell is set here.</translation>
    </message>
    <message>
        <source>Готовить ячейку по виду измерения</source>
        <translation>Prepare the cell for the kind of measurement</translation>
    </message>
    <message>
        <source>Проба</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Концентрации элементов в пробе, мг/дм³: %1</source>
        <translation>Element concentrations in the sample, mg/dm³: %1</translation>
    </message>
    <message>
        <source>Состав, мг/дм³:</source>
        <translation>Composition, mg/dm³:</translation>
    </message>
    <message>
        <source>Объем, см³:</source>
        <translation>Volume, cm³:</translation>
    </message>
    <message>
        <source>Добавить пробу</source>
        <translation>Add sample</translation>
    </message>
    <message>
        <source>Стандарт (добавка)</source>
        <translation>Standard (addition)</translation>
    </message>
    <message>
        <source>Элемент:</source>
        <translation>Element:</translation>
    </message>
    <message>
        <source>Концентрация, мг/дм³:</source>
        <translation>Concentration, mg/dm³:</translation>
    </message>
    <message>
        <source>Добавить стандарт</source>
        <translation>Add standard</translation>
    </message>
    <message>
        <source>Фоновый электролит</source>
        <translation>Supporting electrolyte</translation>
    </message>
    <message>
        <source>Залить только электролит</source>
        <translation>Fill with electrolyte only</translation>
    </message>
    <message>
        <source>В ячейке сейчас:</source>
        <translation>Now in the cell:</translation>
    </message>
    <message>
        <source>нет имитатора</source>
        <translation>no simulator</translation>
    </message>
    <message>
        <source>Объем: %1 см³</source>
        <translation>Volume: %1 cm³</translation>
    </message>
    <message>
        <source>
только электролит</source>
        <translation>
electrolyte only</translation>
    </message>
    <message>
        <source>
%1: %2 мг/дм³</source>
        <translation>
%1: %2 mg/dm³</translation>
    </message>
</context>
<context>
    <name>VoltammogramChart</name>
    <message>
        <source> Вольтамперограммы</source>
        <translation> Voltammograms</translation>
    </message>
    <message>
        <source>Развертка  [мв]</source>
        <translation>Sweep  [mV]</translation>
    </message>
    <message>
        <source>Амлитуда тока </source>
        <translation>Current amplitude </translation>
    </message>
    <message>
        <source>Измерение №%1</source>
        <translation>Measurement No. %1</translation>
    </message>
    <message>
        <source>Амплитуда тока</source>
        <translation>Current amplitude</translation>
    </message>
    <message>
        <source>Развертка [мв]</source>
        <translation>Sweep [mV]</translation>
    </message>
    <message>
        <source>Потенциал восстановления (Pв) для </source>
        <translation>Reduction potential (Pr) for </translation>
    </message>
    <message>
        <source>Нижняя граница (Dmin) для </source>
        <translation>Lower limit (Dmin) for </translation>
    </message>
    <message>
        <source>Верхняя граница (Dmax) для </source>
        <translation>Upper limit (Dmax) for </translation>
    </message>
</context>
</TS>
