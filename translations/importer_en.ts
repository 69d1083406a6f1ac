<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>CmdConvert</name>
    <message>
        <source>Файл &quot;%1&quot; слишком велик для протокола: %2 байт, допускается не более %3</source>
        <translation>File &quot;%1&quot; is too large for a protocol: %2 bytes, at most %3 allowed</translation>
    </message>
</context>
<context>
    <name>CmdDb</name>
    <message>
        <source>(с учётом разбавления %1)</source>
        <translation>(corrected for dilution %1)</translation>
    </message>
    <message>
        <source>--verdict takes надёжно (reliable), проверьте (check) or none</source>
        <translation>--verdict takes reliable, check or none</translation>
    </message>
    <message>
        <source>результаты записаны в протокол, но не в архив: %1</source>
        <translation>results written into the protocol but not into the archive: %1</translation>
    </message>
    <message>
        <source>результаты записаны в протокол, но не в архив: %1 (%2 set aside in %3)</source>
        <translation>results written into the protocol but not into the archive: %1 (%2 set aside in %3)</translation>
    </message>
    <message>
        <source>usage: db status|index DIR...|query|trend|control|repeatability|audit FILE|verify|sync [--db URL] [--base DIR]
  verify [--entry N --hash HEX]  the whole archive, or one entry written down on paper
  index DIR... [--reprocess] [--read-all] [--quiet]  (progress on stderr for long runs; --quiet: none;
      files unchanged since the last run are not read again; --read-all: every file read and hashed)
  query [--element Pb] [--from 2026-10-01] [--to 2026-12-31] [--by-recording] [--sample NAME | --sample-contains TEXT] [--method N] [--verdict надёжно|проверьте|none] [--workstation HOST] [--hash SHA256] [--sort [-]recorded|measured|element|sample|method|concentration|workstation] [--offset N] [--limit N] [--format text|csv|json]
  trend --element Pb [--sample NAME] [--method N] [--value sample|corrected|cell] [--all] [--format text|csv|json | --pdf FILE --png FILE]
  control --element Pb [--sample NAME] [--method N] [--value ...] [--reference-from DATE] [--reference-to DATE]
          [--pdf FILE] [--png FILE]
  repeatability --method N --element Zn [--from DATE] [--to DATE] [--pdf FILE] [--png FILE]</source>
        <translation>usage: db status|index DIR...|query|trend|control|repeatability|audit FILE|verify|sync [--db URL] [--base DIR]
  verify [--entry N --hash HEX]  the whole archive, or one entry written down on paper
  index DIR... [--reprocess] [--read-all] [--quiet]  (progress on stderr for long runs; --quiet: none;
      files unchanged since the last run are not read again; --read-all: every file read and hashed)
  query [--element Pb] [--from 2026-10-01] [--to 2026-12-31] [--by-recording] [--sample NAME | --sample-contains TEXT] [--method N] [--verdict reliable|check|none] [--workstation HOST] [--hash SHA256] [--sort [-]recorded|measured|element|sample|method|concentration|workstation] [--offset N] [--limit N] [--format text|csv|json]
  trend --element Pb [--sample NAME] [--method N] [--value sample|corrected|cell] [--all] [--format text|csv|json | --pdf FILE --png FILE]
  control --element Pb [--sample NAME] [--method N] [--value ...] [--reference-from DATE] [--reference-to DATE]
          [--pdf FILE] [--png FILE]
  repeatability --method N --element Zn [--from DATE] [--to DATE] [--pdf FILE] [--png FILE]</translation>
    </message>
</context>
<context>
    <name>CmdDemo</name>
    <message>
        <source>Методика №%1, элементы:</source>
        <translation>Method No. %1, elements:</translation>
    </message>
    <message>
        <source>Протокол: %1</source>
        <translation>Protocol: %1</translation>
    </message>
    <message>
        <source>Фон вычитается из сигналов проб и добавок.</source>
        <translation>The background is subtracted from the sample and addition signals.</translation>
    </message>
    <message>
        <source>Фон обнулен: фоновый электролит не содержит определяемых элементов.</source>
        <translation>Background set to zero: the supporting electrolyte holds none of the determined elements.</translation>
    </message>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Задано</source>
        <translation>Given</translation>
    </message>
    <message>
        <source>Найдено</source>
        <translation>Found</translation>
    </message>
    <message>
        <source>Отклонение</source>
        <translation>Deviation</translation>
    </message>
    <message>
        <source>Пи</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>С учётом разбавления</source>
        <translation>Corrected for dilution</translation>
    </message>
    <message>
        <source>Вывод</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>не найден</source>
        <translation>not found</translation>
    </message>
</context>
<context>
    <name>CmdImport</name>
    <message>
        <source>--sample-kind is Жидкая or Сухая</source>
        <translation>--sample-kind is liquid or dry</translation>
    </message>
    <message>
        <source>Внимание: %1</source>
        <translation>Warning: %1</translation>
    </message>
    <message>
        <source>Протокол %1 создан из %2 файл(ов), кривых %3</source>
        <translation>Protocol %1 created from %2 file(s), curves: %3</translation>
    </message>
</context>
<context>
    <name>CmdMethods</name>
    <message>
        <source>Pвос</source>
        <translation>Ered</translation>
    </message>
    <message>
        <source>Оэ  </source>
        <translation>Main </translation>
    </message>
    <message>
        <source>Сэ%1 </source>
        <translation>Acc%1 </translation>
    </message>
    <message>
        <source>Pн</source>
        <translation>Eacc</translation>
    </message>
    <message>
        <source>Тн</source>
        <translation>tacc</translation>
    </message>
    <message>
        <source>Ап</source>
        <translation>Aac</translation>
    </message>
    <message>
        <source>Ар</source>
        <translation>Asw</translation>
    </message>
    <message>
        <source>Dт</source>
        <translation>Irange</translation>
    </message>
    <message>
        <source>Рэхо</source>
        <translation>Eclean</translation>
    </message>
    <message>
        <source>Оя</source>
        <translation>Vcell</translation>
    </message>
    <message>
        <source>(нет текста методики: %1)</source>
        <translation>(no method text: %1)</translation>
    </message>
    <message>
        <source>Номер в библиотеке: %1</source>
        <translation>Number in the library: %1</translation>
    </message>
    <message>
        <source>Название: %1</source>
        <translation>Name: %1</translation>
    </message>
    <message>
        <source>Основной элемент %1: Dmin %2, Dmax %3, Pвос %4</source>
        <translation>Main element %1: Dmin %2, Dmax %3, Ered %4</translation>
    </message>
    <message>
        <source>Сопутствующий элемент %1: Dmin %2, Dmax %3, Pвос %4</source>
        <translation>Accompanying element %1: Dmin %2, Dmax %3, Ered %4</translation>
    </message>
    <message>
        <source>Проверьте: в библиотеке уже есть методика этого элемента с тем же названием: №%1</source>
        <translation>Check: the library already has a method for this element with the same name: No. %1</translation>
    </message>
    <message>
        <source>Проверьте: %1</source>
        <translation>Check: %1</translation>
    </message>
    <message>
        <source>Методика загружена под номером %1</source>
        <translation>Method loaded as number %1</translation>
    </message>
    <message>
        <source>методики №%1 нет в библиотеке; ничего не изменено</source>
        <translation>method No. %1 is not in the library; nothing changed</translation>
    </message>
    <message>
        <source>Методика №%1 удалена; методик с элементом %2 осталось: %3</source>
        <translation>Method No. %1 deleted; methods with element %2 left: %3</translation>
    </message>
    <message>
        <source>Удалено диапазонов: %1</source>
        <translation>Ranges removed: %1</translation>
    </message>
    <message>
        <source>methods norms: --range FROM:TO, например 0,01:1 (получено &quot;%1&quot;)</source>
        <translation>methods norms: --range FROM:TO, e.g. 0.01:1 (got &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>methods norms: --delta не число: %1</source>
        <translation>methods norms: --delta is not a number: %1</translation>
    </message>
    <message>
        <source>methods norms: --r не число: %1</source>
        <translation>methods norms: --r is not a number: %1</translation>
    </message>
    <message>
        <source>methods norms: --R не число: %1</source>
        <translation>methods norms: --R is not a number: %1</translation>
    </message>
    <message>
        <source>Показатели точности методики №%1 не заданы</source>
        <translation>Accuracy characteristics of method No. %1 are not set</translation>
    </message>
    <message>
        <source>Показатели точности методики №%1 (P = 0,95)</source>
        <translation>Accuracy characteristics of method No. %1 (P = 0.95)</translation>
    </message>
    <message>
        <source>Элемент  Диапазон  δ, %  r, %  R, %</source>
        <translation>Element  Range  δ, %  r, %  R, %</translation>
    </message>
</context>
<context>
    <name>CmdNew</name>
    <message>
        <source>--sample-kind is Жидкая or Сухая</source>
        <translation>--sample-kind is liquid or dry</translation>
    </message>
    <message>
        <source>Протокол %1 создан по методике №%2</source>
        <translation>Protocol %1 created from method No. %2</translation>
    </message>
</context>
<context>
    <name>CmdProcess</name>
    <message>
        <source>  Пи: %1 %</source>
        <translation>  Error: %1 %</translation>
    </message>
</context>
<context>
    <name>CmdReport</name>
    <message>
        <source>невозможно прочитать %1 %2</source>
        <translation>cannot read %1 %2</translation>
    </message>
    <message>
        <source>невозможно прочитать %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>невозможно прочитать %1: %2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>невозможно прочитать %1: число вне допустимого диапазона</source>
        <translation>cannot read %1: a number out of the allowed range</translation>
    </message>
    <message>
        <source>Недостаточное количество В/А для Отчета</source>
        <translation>Not enough voltammograms for the report</translation>
    </message>
    <message>
        <source>не удается создать папку %1: %2</source>
        <translation>cannot create the folder %1: %2</translation>
    </message>
</context>
<context>
    <name>CmdResult</name>
    <message>
        <source>Лаборатория: %1</source>
        <translation>Laboratory: %1</translation>
    </message>
    <message>
        <source>(не задана)</source>
        <translation>(not set)</translation>
    </message>
    <message>
        <source>Аттестат аккредитации: %1</source>
        <translation>Accreditation certificate: %1</translation>
    </message>
    <message>
        <source>(не задан)</source>
        <translation>(not set)</translation>
    </message>
    <message>
        <source>определение не принято: %1</source>
        <translation>determination not accepted: %1</translation>
    </message>
    <message>
        <source>есть непринятые определения</source>
        <translation>some determinations are not accepted</translation>
    </message>
    <message>
        <source>Протокол результатов анализа: %1</source>
        <translation>Analysis results report: %1</translation>
    </message>
</context>
<context>
    <name>CmdShow</name>
    <message>
        <source>Оэ</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>Сэ%1</source>
        <translation>Acc%1</translation>
    </message>
</context>
<context>
    <name>Command</name>
    <message>
        <source>import FILE... --out PROTOCOL --kinds sample=1+2+3,add1=4,... (--method N | --element SYMBOL:DMIN:DMAX ...) [--standard C | --standard SYMBOL=C ...] [--volumes V1,V2,V3,V4] [--cell-volume V] [--total-volume V] [--sample-amount A] [--sample-kind Жидкая|Сухая] [--potential-unit V|mV] [--current-unit A|mA|uA|nA] [--layout columns|rows] [--potential-column TITLE|N] [--current-column TITLE|N] [--pulse-current difference|forward|reverse] [--invert-current] [--common-grid] [--base DIR] [--force] | import FILE... --list</source>
        <translation>import FILE... --out PROTOCOL --kinds sample=1+2+3,add1=4,... (--method N | --element SYMBOL:DMIN:DMAX ...) [--standard C | --standard SYMBOL=C ...] [--volumes V1,V2,V3,V4] [--cell-volume V] [--total-volume V] [--sample-amount A] [--sample-kind liquid|dry] [--potential-unit V|mV] [--current-unit A|mA|uA|nA] [--layout columns|rows] [--potential-column TITLE|N] [--current-column TITLE|N] [--pulse-current difference|forward|reverse] [--invert-current] [--common-grid] [--base DIR] [--force] | import FILE... --list</translation>
    </message>
    <message>
        <source>new FILE --method N [--sample-kind Жидкая|Сухая] [--additions &quot;Zn=1.0:0.1,0.1,0.1,0.1;...&quot;] [--base DIR] [--force]</source>
        <translation>new FILE --method N [--sample-kind liquid|dry] [--additions &quot;Zn=1.0:0.1,0.1,0.1,0.1;...&quot;] [--base DIR] [--force]</translation>
    </message>
</context>
<context>
    <name>CurveData</name>
    <message>
        <source>таблица с разделителями</source>
        <translation>delimited table</translation>
    </message>
    <message>
        <source>текстовый экспорт CH Instruments</source>
        <translation>CH Instruments text export</translation>
    </message>
    <message>
        <source>таблица DTA Gamry</source>
        <translation>Gamry DTA table</translation>
    </message>
    <message>
        <source>сеанс PalmSens (.pssession)</source>
        <translation>PalmSens session (.pssession)</translation>
    </message>
    <message>
        <source>текстовый файл EC-Lab (.mpt)</source>
        <translation>EC-Lab text file (.mpt)</translation>
    </message>
    <message>
        <source>Файл %1, строка %2, столбец %3: %4</source>
        <translation>File %1, line %2, column %3: %4</translation>
    </message>
    <message>
        <source>Файл %1, строка %2: %3</source>
        <translation>File %1, line %2: %3</translation>
    </message>
    <message>
        <source>Файл %1, столбец %2: %3</source>
        <translation>File %1, column %2: %3</translation>
    </message>
    <message>
        <source>Файл %1: %2</source>
        <translation>File %1: %2</translation>
    </message>
    <message>
        <source>перегрузка</source>
        <translation>overload</translation>
    </message>
    <message>
        <source>недогрузка</source>
        <translation>underload</translation>
    </message>
    <message>
        <source>близко к перегрузке</source>
        <translation>near overload</translation>
    </message>
    <message>
        <source>снята %1</source>
        <translation>recorded %1</translation>
    </message>
    <message>
        <source>скорость развертки %1 мВ/с</source>
        <translation>scan rate %1 mV/s</translation>
    </message>
    <message>
        <source>шаг %1 мВ</source>
        <translation>step %1 mV</translation>
    </message>
    <message>
        <source>амплитуда импульса %1 мВ</source>
        <translation>pulse amplitude %1 mV</translation>
    </message>
    <message>
        <source>частота %1 Гц</source>
        <translation>frequency %1 Hz</translation>
    </message>
    <message>
        <source>успокоение %1 с</source>
        <translation>quiet time %1 s</translation>
    </message>
    <message>
        <source>накопление %1 с</source>
        <translation>deposition %1 s</translation>
    </message>
    <message>
        <source>при %1 В</source>
        <translation>at %1 V</translation>
    </message>
</context>
<context>
    <name>EditorSession</name>
    <message>
        <source>Файл %1 прочитан не полностью:
</source>
        <translation>File %1 was not read completely:
</translation>
    </message>
    <message>
        <source>Редактор &quot;Ketra-Текст методики измерения&quot;. Файл - </source>
        <translation>Editor &quot;Ketra measurement method text&quot;. File - </translation>
    </message>
    <message>
        <source>Сохранить файл как</source>
        <translation>Save file as</translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Текстовые Файлы (*.TXT)|*.TXT|Файлы данных  (*.DAT)|*.DAT|Файлы ВА (*.IZM)|*.IZM|Файлы справочника (*.HLP)|*.HLP|Все файлы (*.*)|*.*</source>
        <translation>Text files (*.TXT)|*.TXT|Data files (*.DAT)|*.DAT|Voltammogram files (*.IZM)|*.IZM|Reference files (*.HLP)|*.HLP|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Текстовые файлы (*.TXT)|*.TXT|Все файлы (*.*)|*.*</source>
        <translation>Text files (*.TXT)|*.TXT|All files (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>ImportController</name>
    <message>
        <source>файл %1 уже есть</source>
        <translation>the file %1 already exists</translation>
    </message>
    <message>
        <source>протокол %1 не записан: %2</source>
        <translation>protocol %1 not written: %2</translation>
    </message>
    <message>
        <source> (из файла)</source>
        <translation> (from the file)</translation>
    </message>
    <message>
        <source> (задан)</source>
        <translation> (given)</translation>
    </message>
    <message>
        <source>%1: %2, кривых %3, потенциал в %4%5, ток в %6%7, SHA-256 %8</source>
        <translation>%1: %2, curves %3, potential in %4%5, current in %6%7, SHA-256 %8</translation>
    </message>
    <message>
        <source>  параметры: %1</source>
        <translation>  parameters: %1</translation>
    </message>
    <message>
        <source>  %1. %2: точек %3, от %4 до %5 мВ, ток от %6 до %7 А</source>
        <translation>  %1. %2: points %3, from %4 to %5 mV, current from %6 to %7 A</translation>
    </message>
    <message>
        <source>; отмечено прибором: %1</source>
        <translation>; flagged by the instrument: %1</translation>
    </message>
</context>
<context>
    <name>ImportWindow</name>
    <message>
        <source>Без вида</source>
        <translation>No kind</translation>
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
        <source>Импорт кривых</source>
        <translation>Import curves</translation>
    </message>
    <message>
        <source>Добавить файл…</source>
        <translation>Add file…</translation>
    </message>
    <message>
        <source>Убрать все файлы</source>
        <translation>Remove all files</translation>
    </message>
    <message>
        <source>из файла</source>
        <translation>from the file</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>мВ</source>
        <translation>mV</translation>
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
        <source>Потенциал, если файл не называет единицу:</source>
        <translation>Potential, where the file names no unit:</translation>
    </message>
    <message>
        <source>Ток:</source>
        <translation>Current:</translation>
    </message>
    <message>
        <source>по заголовкам</source>
        <translation>by titles</translation>
    </message>
    <message>
        <source>Заголовок столбца или его номер с 1; «по заголовкам» — найти по единицам в заголовках</source>
        <translation>The column title or its number from 1; «by titles»: found by the units in the titles</translation>
    </message>
    <message>
        <source>разность (Idif)</source>
        <translation>difference (Idif)</translation>
    </message>
    <message>
        <source>прямой (Ifwd)</source>
        <translation>forward (Ifwd)</translation>
    </message>
    <message>
        <source>обратный (Irev)</source>
        <translation>reverse (Irev)</translation>
    </message>
    <message>
        <source>Обратить знак тока</source>
        <translation>Invert current sign</translation>
    </message>
    <message>
        <source>Ток × -1: для катодных кривых и файлов, записанных с другим знаком (--invert-current)</source>
        <translation>Current × -1: for cathodic curves and files written with the other sign (--invert-current)</translation>
    </message>
    <message>
        <source>Общая сетка потенциалов</source>
        <translation>Common potential grid</translation>
    </message>
    <message>
        <source>Кривые на разных сетках привести к их общему диапазону (--common-grid)</source>
        <translation>Bring curves on different grids to their common range (--common-grid)</translation>
    </message>
    <message>
        <source>Столбец потенциала:</source>
        <translation>Potential column:</translation>
    </message>
    <message>
        <source>тока:</source>
        <translation>current:</translation>
    </message>
    <message>
        <source>Импульсный ток:</source>
        <translation>Pulse current:</translation>
    </message>
    <message>
        <source>Кривая</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Отмечено прибором</source>
        <translation>Flagged by instrument</translation>
    </message>
    <message>
        <source>Дать выбранным кривым вид «%1»</source>
        <translation>Give the selected curves the kind «%1»</translation>
    </message>
    <message>
        <source>Потенциал [мВ]</source>
        <translation>Potential [mV]</translation>
    </message>
    <message>
        <source>Ток [А]</source>
        <translation>Current [A]</translation>
    </message>
    <message>
        <source>нет: элементы с диапазонами ниже</source>
        <translation>none: elements with ranges below</translation>
    </message>
    <message>
        <source>без методики: элементы с диапазонами, В: Cd:-0,8:-0,5; Pb:-0,6:-0,35</source>
        <translation>without a method: elements with ranges, V: Cd:-0.8:-0.5; Pb:-0.6:-0.35</translation>
    </message>
    <message>
        <source>Методика №</source>
        <translation>Method No.</translation>
    </message>
    <message>
        <source>Элементы</source>
        <translation>Elements</translation>
    </message>
    <message>
        <source>Объем пробы в ячейке, см3</source>
        <translation>Sample volume in the cell, cm3</translation>
    </message>
    <message>
        <source>Таблица добавок…</source>
        <translation>Additions table…</translation>
    </message>
    <message>
        <source>Создать протокол</source>
        <translation>Create protocol</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Добавьте файлы, выберите кривые и дайте им вид кнопками под списком</source>
        <translation>Add files, select curves and give them a kind with the buttons below the list</translation>
    </message>
    <message>
        <source>Таблицы и файлы потенциостатов (*.csv *.txt *.dta *.DTA *.pssession *.mpt)</source>
        <translation>Tables and potentiostat files (*.csv *.txt *.dta *.DTA *.pssession *.mpt)</translation>
    </message>
    <message>
        <source>Все файлы (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Файл с кривыми</source>
        <translation>File with curves</translation>
    </message>
    <message>
        <source>Прочитан файл %1: кривых %2</source>
        <translation>Read file %1: curves %2</translation>
    </message>
    <message>
        <source>; отмечено прибором: %1</source>
        <translation>; flagged by the instrument: %1</translation>
    </message>
    <message>
        <source>Файлы прочитаны заново</source>
        <translation>Files read again</translation>
    </message>
    <message>
        <source>Сначала выберите кривые в списке или на графике</source>
        <translation>First select curves in the list or on the chart</translation>
    </message>
    <message>
        <source>Ток</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Элементы: «%1» — не СИМВОЛ:НИЖН:ВЕРХН (в вольтах)</source>
        <translation>Elements: «%1» is not SYMBOL:LOW:HIGH (in volts)</translation>
    </message>
    <message>
        <source>Объем пробы в ячейке: «%1» — не число больше нуля</source>
        <translation>Sample volume in the cell: «%1» is not a number above zero</translation>
    </message>
    <message>
        <source>Таблица добавок принята</source>
        <translation>Additions table accepted</translation>
    </message>
    <message>
        <source>Сохранить протокол из импортированных кривых</source>
        <translation>Save the protocol of the imported curves</translation>
    </message>
    <message>
        <source>Протокол измерения (*.DOC)</source>
        <translation>Measurement protocol (*.DOC)</translation>
    </message>
    <message>
        <source>пА</source>
        <translation>pA</translation>
    </message>
</context>
<context>
    <name>MethodTextFile</name>
    <message>
        <source>Не удалось прочитать файл %1</source>
        <translation>Could not read the file %1</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write the file %1: %2</translation>
    </message>
</context>
<context>
    <name>ProtocolBuilder</name>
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
        <source>от %1 до %2 мВ, %3 точек, шаг %4 мВ</source>
        <translation>from %1 to %2 mV, %3 points, step %4 mV</translation>
    </message>
    <message>
        <source>элементы берутся либо из методики, либо из списка, но не из обоих</source>
        <translation>elements come either from a method or from a list, not from both</translation>
    </message>
    <message>
        <source>методика №%1: %2</source>
        <translation>method No. %1: %2</translation>
    </message>
    <message>
        <source>не указаны ни методика, ни элементы с диапазонами</source>
        <translation>neither a method nor elements with ranges are given</translation>
    </message>
    <message>
        <source>элементов больше пяти</source>
        <translation>more than five elements</translation>
    </message>
    <message>
        <source>элемента «%1» нет в таблице элементов</source>
        <translation>element «%1» is not in the table of elements</translation>
    </message>
    <message>
        <source>диапазон элемента «%1» пуст: нижняя граница равна верхней</source>
        <translation>the range of element «%1» is empty: the lower bound equals the upper</translation>
    </message>
    <message>
        <source>элемента «%1» нет среди элементов протокола</source>
        <translation>element «%1» is not among the protocol&apos;s elements</translation>
    </message>
    <message>
        <source>вид пробы — «Жидкая» или «Сухая», а не «%1»</source>
        <translation>the sample kind is liquid or dry, not «%1»</translation>
    </message>
    <message>
        <source>не указано, какие кривые — проба</source>
        <translation>no curves are given as the sample</translation>
    </message>
    <message>
        <source>есть кривые %1, но нет кривых %2: добавки идут по порядку</source>
        <translation>there are curves %1 but no curves %2: additions go in order</translation>
    </message>
    <message>
        <source>кривой №%1 нет: в файлах %2 кривых</source>
        <translation>there is no curve %1: the files hold %2 curves</translation>
    </message>
    <message>
        <source>не задан объём пробы в ячейке</source>
        <translation>the sample volume in the cell is not set</translation>
    </message>
    <message>
        <source>не задана концентрация стандарта добавок для %1</source>
        <translation>the concentration of the addition standard is not set for %1</translation>
    </message>
    <message>
        <source>не задан объём добавки №%1 для %2</source>
        <translation>the volume of addition %1 is not set for %2</translation>
    </message>
    <message>
        <source>все токи выбранных кривых равны нулю или с перегрузкой</source>
        <translation>all currents of the selected curves are zero or overloaded</translation>
    </message>
    <message>
        <source>кривая №%1 «%2»</source>
        <translation>curve %1 «%2»</translation>
    </message>
    <message>
        <source>%1: потенциал точки %2 (%3 В) за пределами ±%4 В: проверьте единицу потенциала</source>
        <translation>%1: the potential of point %2 (%3 V) is beyond ±%4 V: check the potential unit</translation>
    </message>
    <message>
        <source>%1: потенциалы идут не в одну сторону (поворот у точки %2, строка %3)</source>
        <translation>%1: the potentials do not run one way (they turn at point %2, line %3)</translation>
    </message>
    <message>
        <source>%1: потенциалы идут не в одну сторону (поворот у точки %2)</source>
        <translation>%1: the potentials do not run one way (they turn at point %2)</translation>
    </message>
    <message>
        <source>%1: развёртка в другую сторону, чем у первой кривой</source>
        <translation>%1: the scan runs the other way than that of the first curve</translation>
    </message>
    <message>
        <source>%1: в ней %2 точек, а в первом повторе %3 %4</source>
        <translation>%1: it has %2 points, the first replicate of %3 has %4</translation>
    </message>
    <message>
        <source>%1: точка %2 снята при другом потенциале, чем в первом повторе %3</source>
        <translation>%1: point %2 was recorded at another potential than in the first replicate of %3</translation>
    </message>
    <message>
        <source>кривые %1 и %2 сняты на разных сетках потенциалов: %1 — %3; %2 — %4. Общая сетка (--common-grid, «Общая сетка потенциалов») приведёт все кривые к их общему диапазону</source>
        <translation>curves %1 and %2 were recorded on different potential grids: %1: %3; %2: %4. A common grid (--common-grid, «Common potential grid») brings all curves to their common range</translation>
    </message>
    <message>
        <source>у кривых нет общего диапазона потенциалов хотя бы в три точки целых милливольт</source>
        <translation>the curves have no common potential range of at least three whole-millivolt points</translation>
    </message>
    <message>
        <source>кривые короче трёх милливольт: протокол хранит потенциал с точностью 1 мВ</source>
        <translation>the curves are shorter than three millivolts: the protocol stores the potential to 1 mV</translation>
    </message>
    <message>
        <source>диапазон элемента %1 (от %2 до %3 В) выходит за развёртку кривых (от %4 до %5 В): за концом кривой данных нет</source>
        <translation>the range of element %1 (from %2 to %3 V) goes beyond the scan of the curves (from %4 to %5 V): there are no data past the end of a curve</translation>
    </message>
    <message>
        <source>Знак тока уже обращён (--invert-current, «Обратить знак тока»): проверьте, нужно ли это</source>
        <translation>The current sign is already inverted (--invert-current, «Invert current sign»): check whether it should be</translation>
    </message>
    <message>
        <source>Если ток записан с обратным знаком, включите «Обратить знак тока» (--invert-current)</source>
        <translation>If the current is written with the opposite sign, turn on «Invert current sign» (--invert-current)</translation>
    </message>
    <message>
        <source>Пики пробы направлены вниз: наибольшее отклонение от базовой линии %1 против %2 вверх, а обработка ищет максимумы. %3</source>
        <translation>The sample peaks point down: the largest deviation from the baseline is %1 against %2 up, and processing looks for maxima. %3</translation>
    </message>
    <message>
        <source>%1: наибольший ток %2 отн. ед. — при общем множителе 1E%3 у кривой в протоколе меньше трёх значащих цифр (ток хранится с тремя знаками после запятой)</source>
        <translation>%1: the highest current is %2 rel. units; with the common factor 1E%3 the curve keeps fewer than three significant digits in the protocol (the current is stored with three decimals)</translation>
    </message>
</context>
<context>
    <name>PsSession</name>
    <message>
        <source>управляющий символ внутри строки</source>
        <translation>a control character inside a string</translation>
    </message>
    <message>
        <source>неверная запись \u в строке</source>
        <translation>a bad \u escape in a string</translation>
    </message>
    <message>
        <source>неверная escape-последовательность в строке</source>
        <translation>a bad escape sequence in a string</translation>
    </message>
    <message>
        <source>строка не закрыта</source>
        <translation>the string is not closed</translation>
    </message>
    <message>
        <source>слишком глубокая вложенность</source>
        <translation>nesting too deep</translation>
    </message>
    <message>
        <source>текст обрывается</source>
        <translation>the text breaks off</translation>
    </message>
    <message>
        <source>ожидалось имя в кавычках</source>
        <translation>a name in quotes expected</translation>
    </message>
    <message>
        <source>ожидалось «:»</source>
        <translation>«:» expected</translation>
    </message>
    <message>
        <source>ожидалось «,» или «}»</source>
        <translation>«,» or «}» expected</translation>
    </message>
    <message>
        <source>ожидалось «,» или «]»</source>
        <translation>«,» or «]» expected</translation>
    </message>
    <message>
        <source>ожидалось значение</source>
        <translation>a value expected</translation>
    </message>
    <message>
        <source>не JSON: %1</source>
        <translation>not JSON: %1</translation>
    </message>
    <message>
        <source>нет списка измерений «measurements»</source>
        <translation>no list of measurements «measurements»</translation>
    </message>
    <message>
        <source>у кривой нет значений «datavalues»</source>
        <translation>the curve has no values «datavalues»</translation>
    </message>
    <message>
        <source>у кривой %1 потенциалов и %2 токов</source>
        <translation>the curve has %1 potentials and %2 currents</translation>
    </message>
    <message>
        <source>кривая</source>
        <translation>curve</translation>
    </message>
    <message>
        <source>значение без числа «v»</source>
        <translation>a value without a number «v»</translation>
    </message>
    <message>
        <source>«v» не число</source>
        <translation>«v» is not a number</translation>
    </message>
    <message>
        <source>не число: «%1»</source>
        <translation>not a number: «%1»</translation>
    </message>
    <message>
        <source>в кривой меньше трёх точек</source>
        <translation>the curve has fewer than three points</translation>
    </message>
    <message>
        <source>в сеансе нет кривых тока от потенциала</source>
        <translation>the session holds no curves of current against potential</translation>
    </message>
</context>
<context>
    <name>Readers</name>
    <message>
        <source>не число: %1</source>
        <translation>not a number: %1</translation>
    </message>
    <message>
        <source>в файле вторая таблица (первая — строки %1–%2): читается одна таблица на файл, разделите его</source>
        <translation>the file holds a second table (the first is lines %1–%2): one table per file is read, split the file</translation>
    </message>
    <message>
        <source>после пустой строки таблица продолжается: %1</source>
        <translation>the table goes on after a blank line: %1</translation>
    </message>
    <message>
        <source>в строке %1 ячеек, а в таблице %2</source>
        <translation>the line has %1 cells, the table %2</translation>
    </message>
    <message>
        <source>в таблице нет ни одной строки чисел</source>
        <translation>the table has no line of numbers</translation>
    </message>
    <message>
        <source>в кривой %1 меньше трёх точек</source>
        <translation>curve %1 has fewer than three points</translation>
    </message>
    <message>
        <source>столбца потенциала %1 нет; столбцы таблицы: %2</source>
        <translation>there is no potential column %1; the table&apos;s columns: %2</translation>
    </message>
    <message>
        <source>потенциал в нескольких столбцах (%1, %2): выберите столбец потенциала (--potential-column)</source>
        <translation>potential in several columns (%1, %2): choose the potential column (--potential-column)</translation>
    </message>
    <message>
        <source>столбца тока %1 нет; столбцы таблицы: %2</source>
        <translation>there is no current column %1; the table&apos;s columns: %2</translation>
    </message>
    <message>
        <source>один и тот же столбец выбран и потенциалом, и током</source>
        <translation>the same column is chosen as both potential and current</translation>
    </message>
    <message>
        <source>единица тока не названа в заголовке (A, mA, µA, nA): укажите её</source>
        <translation>the current unit is not named in the title (A, mA, µA, nA): give it</translation>
    </message>
    <message>
        <source>%1 (столбцы %2–%3)</source>
        <translation>%1 (columns %2–%3)</translation>
    </message>
    <message>
        <source>у точки кривой %1 нет тока</source>
        <translation>a point of curve %1 has no current</translation>
    </message>
    <message>
        <source>у точки кривой %1 нет потенциала</source>
        <translation>a point of curve %1 has no potential</translation>
    </message>
    <message>
        <source>кривая %1 продолжается после пустых ячеек</source>
        <translation>curve %1 goes on after empty cells</translation>
    </message>
    <message>
        <source>в таблице нет столбца тока</source>
        <translation>the table has no current column</translation>
    </message>
    <message>
        <source>единица потенциала не названа в заголовке (V или mV): укажите её</source>
        <translation>the potential unit is not named in the title (V or mV): give it</translation>
    </message>
    <message>
        <source>Столбец %1</source>
        <translation>Column %1</translation>
    </message>
    <message>
        <source>в строке %1 ячеек, а в строке потенциалов %2</source>
        <translation>the line has %1 cells, the line of potentials %2</translation>
    </message>
    <message>
        <source>Строка %1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>единица тока не названа (A, mA, µA, nA): укажите её</source>
        <translation>the current unit is not named (A, mA, µA, nA): give it</translation>
    </message>
    <message>
        <source>под строкой потенциалов нет ни одной кривой</source>
        <translation>there is no curve under the line of potentials</translation>
    </message>
    <message>
        <source>под заголовком таблицы нет ни одной строки чисел</source>
        <translation>there is no line of numbers under the table&apos;s title</translation>
    </message>
    <message>
        <source>в файле нет таблицы чисел (столбцы через запятую, точку с запятой или табуляцию)</source>
        <translation>the file has no table of numbers (columns separated by commas, semicolons or tabs)</translation>
    </message>
    <message>
        <source>нет строки заголовка таблицы «Potential/V, …»</source>
        <translation>no table title line «Potential/V, …»</translation>
    </message>
    <message>
        <source>перед таблицей нет строк параметров («Init E (V) = …»)</source>
        <translation>no parameter lines before the table («Init E (V) = …»)</translation>
    </message>
    <message>
        <source>в заголовке таблицы нет столбца тока</source>
        <translation>the table&apos;s title has no current column</translation>
    </message>
    <message>
        <source>столбец %1 не ток (нет единицы A)</source>
        <translation>column %1 is not a current (no unit A)</translation>
    </message>
    <message>
        <source>файл не начинается строкой «EC-Lab ASCII FILE»</source>
        <translation>the file does not start with the line «EC-Lab ASCII FILE»</translation>
    </message>
    <message>
        <source>нет верного числа строк заголовка («Nb header lines : N», N не больше строк файла)</source>
        <translation>no valid number of header lines («Nb header lines : N», N not above the file&apos;s lines)</translation>
    </message>
    <message>
        <source>нет столбца %1: выберите столбцы потенциала и тока; столбцы таблицы: %2</source>
        <translation>no column %1: choose the potential and current columns; the table&apos;s columns: %2</translation>
    </message>
    <message>
        <source>файл не начинается строкой EXPLAIN</source>
        <translation>the file does not start with the line EXPLAIN</translation>
    </message>
    <message>
        <source>у таблицы %1 нет строк заголовка и единиц</source>
        <translation>table %1 has no lines of titles and units</translation>
    </message>
    <message>
        <source>в таблице %1 нет столбца %2; её столбцы: %3</source>
        <translation>table %1 has no column %2; its columns: %3</translation>
    </message>
    <message>
        <source>в таблице %1 нет пары столбцов потенциала и тока (Vf и Im или Vstep и Idif); её столбцы: %2</source>
        <translation>table %1 has no pair of potential and current columns (Vf and Im, or Vstep and Idif); its columns: %2</translation>
    </message>
    <message>
        <source>в строке единиц %1 ячеек, а столбцов %2</source>
        <translation>the line of units has %1 cells, the columns are %2</translation>
    </message>
    <message>
        <source>единица потенциала %1 не V и не mV</source>
        <translation>the potential unit %1 is neither V nor mV</translation>
    </message>
    <message>
        <source>единица тока %1 не A, mA, µA или nA</source>
        <translation>the current unit %1 is not A, mA, µA or nA</translation>
    </message>
    <message>
        <source>в строке %1 ячеек, а столбцов %2</source>
        <translation>the line has %1 cells, the columns are %2</translation>
    </message>
    <message>
        <source>%1 (и так во всех %2 таблицах); выберите столбцы потенциала и тока</source>
        <translation>%1 (and so in all %2 tables); choose the potential and current columns</translation>
    </message>
    <message>
        <source>%1; выберите столбцы потенциала и тока</source>
        <translation>%1; choose the potential and current columns</translation>
    </message>
    <message>
        <source>в файле нет ни одной таблицы кривой («CURVE… TABLE»)</source>
        <translation>the file has no curve table («CURVE… TABLE»)</translation>
    </message>
    <message>
        <source>текст в UTF-16 поврежден (нечётное число байтов или одинокая половина пары)</source>
        <translation>the UTF-16 text is damaged (an odd number of bytes or a lone half of a pair)</translation>
    </message>
    <message>
        <source>файл не текстовый (в нём есть нулевые байты)</source>
        <translation>the file is not text (it holds zero bytes)</translation>
    </message>
</context>
<context>
    <name>RtfReader</name>
    <message>
        <source>Файл обрывается: не хватает закрывающих скобок</source>
        <translation>The file breaks off: closing braces are missing</translation>
    </message>
    <message>
        <source>Лишняя закрывающая скобка</source>
        <translation>An extra closing brace</translation>
    </message>
    <message>
        <source>Оборванная управляющая последовательность</source>
        <translation>A broken-off control sequence</translation>
    </message>
    <message>
        <source>Файл обрывается внутри двоичных данных</source>
        <translation>The file breaks off inside binary data</translation>
    </message>
    <message>
        <source>Слишком глубокая вложенность групп: часть текста пропущена</source>
        <translation>Groups nested too deep: part of the text skipped</translation>
    </message>
    <message>
        <source>Текст после конца документа пропущен</source>
        <translation>Text after the end of the document skipped</translation>
    </message>
</context>
<context>
    <name>ShownWords</name>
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
</context>
<context>
    <name>TForm_Edit</name>
    <message>
        <source>Назначение : </source>
        <translation>Purpose: </translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Выход из редактора с записью в методику</source>
        <translation>Leave the editor saving into the method</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из редактора</source>
        <translation>Leave the editor</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Открыть существующий файл</source>
        <translation>Open an existing file</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить текущий файл</source>
        <translation>Save the current file</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Печать текущего файла</source>
        <translation>Print the current file</translation>
    </message>
    <message>
        <source>Вернуть</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Восстановить предыдущее изменение</source>
        <translation>Undo the last change</translation>
    </message>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Вырезать выделенный элемент текста</source>
        <translation>Cut the selected text</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Копировать выделенный элемент текста в карман</source>
        <translation>Copy the selected text to the clipboard</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Вставить содержимое кармана</source>
        <translation>Paste the clipboard contents</translation>
    </message>
    <message>
        <source>Методика</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>   Выбор вида шрифта  :  </source>
        <translation>   Font:  </translation>
    </message>
    <message>
        <source>   Выбор размера шрифта  :  </source>
        <translation>   Font size:  </translation>
    </message>
    <message>
        <source>Ж</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Установить жирный шрифт</source>
        <translation>Set bold font</translation>
    </message>
    <message>
        <source>К</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Установить шрифт стиля курсив</source>
        <translation>Set italic font</translation>
    </message>
    <message>
        <source>Ч</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Установить стиль шрифта &quot;подчёркнутый&quot;</source>
        <translation>Set underlined font</translation>
    </message>
    <message>
        <source>Установить выравнивание по левой стороне</source>
        <translation>Align left</translation>
    </message>
    <message>
        <source>Установить выравнивание по центру</source>
        <translation>Align centre</translation>
    </message>
    <message>
        <source>Установить выравнивание по правой стороне</source>
        <translation>Align right</translation>
    </message>
    <message>
        <source>Установить метки строк</source>
        <translation>Set bullets</translation>
    </message>
    <message>
        <source>&amp;F-Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;N-Новый</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;O-Открыть...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;S-Сохранить</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;A-Сохранить как...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>&amp;P-Печать</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>&amp;D-Экспорт в PDF...</source>
        <translation>Export to P&amp;DF...</translation>
    </message>
    <message>
        <source>&amp;X-Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;E-Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;U-Восстановить</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;T-Вырезать</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>&amp;C-Копировать</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>&amp;P-Вставить</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>&amp;F-Шрифт...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>&amp;H-Помощь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;A-О программе...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Порядок работы в редакторе</source>
        <translation>Working in the editor</translation>
    </message>
    <message>
        <source>Файл PDF не записан: %1
%2
Прежний файл, если он был, не изменён.</source>
        <translation>PDF file not written: %1
%2
The previous file, if there was one, is unchanged.</translation>
    </message>
    <message>
        <source>Экспорт в PDF</source>
        <translation>Export to PDF</translation>
    </message>
    <message>
        <source>Файлы PDF (*.PDF)</source>
        <translation>PDF files (*.PDF)</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>&apos;%1&apos; - недопустимое значение размера шрифта</source>
        <translation>&apos;%1&apos; is not a valid font size</translation>
    </message>
    <message>
        <source>Строка: %1   Колонка: %2</source>
        <translation>Line: %1   Column: %2</translation>
    </message>
    <message>
        <source>Изменился</source>
        <translation>Modified</translation>
    </message>
</context>
<context>
    <name>TextPdf</name>
    <message>
        <source>не удается построить PDF для %1</source>
        <translation>cannot build the PDF for %1</translation>
    </message>
    <message>
        <source>не удается записать %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
</context>
</TS>
