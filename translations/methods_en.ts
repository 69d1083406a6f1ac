<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>AccuracyNorms</name>
    <message>
        <source>не указан элемент</source>
        <translation>no element given</translation>
    </message>
    <message>
        <source>начало диапазона должно быть числом не меньше 0</source>
        <translation>the start of the range must be a number not below 0</translation>
    </message>
    <message>
        <source>конец диапазона должен быть больше начала</source>
        <translation>the end of the range must be greater than its start</translation>
    </message>
    <message>
        <source>δ должно быть больше 0</source>
        <translation>δ must be greater than 0</translation>
    </message>
    <message>
        <source>r должно быть больше 0</source>
        <translation>r must be greater than 0</translation>
    </message>
    <message>
        <source>R должно быть больше 0</source>
        <translation>R must be greater than 0</translation>
    </message>
    <message>
        <source>%1, строка %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message>
        <source>нужно 5 или 6 полей через &quot;;&quot;: элемент; от; до; δ; r; R</source>
        <translation>5 or 6 fields separated by &quot;;&quot; are needed: element; from; to; δ; r; R</translation>
    </message>
    <message>
        <source>начало диапазона</source>
        <translation>start of the range</translation>
    </message>
    <message>
        <source>конец диапазона</source>
        <translation>end of the range</translation>
    </message>
    <message>
        <source>%1 не число: &quot;%2&quot;</source>
        <translation>%1 is not a number: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>R не число: &quot;%1&quot;</source>
        <translation>R is not a number: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>диапазон пересекается с диапазоном %1 – %2 элемента %3</source>
        <translation>the range overlaps the range %1 – %2 of element %3</translation>
    </message>
    <message>
        <source>Не удается удалить %1: %2</source>
        <translation>Cannot delete %1: %2</translation>
    </message>
</context>
<context>
    <name>AccuracyNormsEditor</name>
    <message>
        <source>Элемент</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>От</source>
        <translation>From</translation>
    </message>
    <message>
        <source>До</source>
        <translation>To</translation>
    </message>
    <message>
        <source>δ, % (P = 0,95)</source>
        <translation>δ, % (P = 0,95)</translation>
    </message>
    <message>
        <source>Неверный номер методики &quot;%1&quot; (1-5 цифр)</source>
        <translation>Invalid method number &quot;%1&quot; (1-5 digits)</translation>
    </message>
    <message>
        <source>Строка %1: %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message>
        <source>в методике нет элемента &quot;%1&quot;</source>
        <translation>the method has no element &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: не число &quot;%2&quot;</source>
        <translation>%1: not a number &quot;%2&quot;</translation>
    </message>
    <message>
        <source>диапазон пересекается с диапазоном %1 – %2 элемента %3</source>
        <translation>the range overlaps the range %1 – %2 of element %3</translation>
    </message>
    <message>
        <source>Диапазон не добавлен: %1</source>
        <translation>Range not added: %1</translation>
    </message>
</context>
<context>
    <name>AccuracyNormsWindow</name>
    <message>
        <source>Показатели точности</source>
        <translation>Accuracy norms</translation>
    </message>
    <message>
        <source>Добавить диапазон</source>
        <translation>Add range</translation>
    </message>
    <message>
        <source>Удалить строку</source>
        <translation>Delete row</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Показатели точности методики №%1</source>
        <translation>Accuracy norms of method No. %1</translation>
    </message>
    <message>
        <source>Элементы методики: %1. Числа — с запятой или точкой; R можно не указывать.</source>
        <translation>Elements of the method: %1. Numbers with a comma or a point; R may be left empty.</translation>
    </message>
</context>
<context>
    <name>ElementTable</name>
    <message>
        <source>Водород</source>
        <translation>Hydrogen</translation>
    </message>
    <message>
        <source>Гелий</source>
        <translation>Helium</translation>
    </message>
    <message>
        <source>Литий</source>
        <translation>Lithium</translation>
    </message>
    <message>
        <source>Берилий</source>
        <translation>Beryllium</translation>
    </message>
    <message>
        <source>Бор</source>
        <translation>Boron</translation>
    </message>
    <message>
        <source>Углерод</source>
        <translation>Carbon</translation>
    </message>
    <message>
        <source>Азот</source>
        <translation>Nitrogen</translation>
    </message>
    <message>
        <source>Кислород</source>
        <translation>Oxygen</translation>
    </message>
    <message>
        <source>Фтор</source>
        <translation>Fluorine</translation>
    </message>
    <message>
        <source>Неон</source>
        <translation>Neon</translation>
    </message>
    <message>
        <source>Натрий</source>
        <translation>Sodium</translation>
    </message>
    <message>
        <source>Магний</source>
        <translation>Magnesium</translation>
    </message>
    <message>
        <source>Алюминий</source>
        <translation>Aluminium</translation>
    </message>
    <message>
        <source>Кремний</source>
        <translation>Silicon</translation>
    </message>
    <message>
        <source>Фосфор</source>
        <translation>Phosphorus</translation>
    </message>
    <message>
        <source>Сера</source>
        <translation>Sulfur</translation>
    </message>
    <message>
        <source>Хлор</source>
        <translation>Chlorine</translation>
    </message>
    <message>
        <source>Аргон</source>
        <translation>Argon</translation>
    </message>
    <message>
        <source>Калий</source>
        <translation>Potassium</translation>
    </message>
    <message>
        <source>Кальций</source>
        <translation>Calcium</translation>
    </message>
    <message>
        <source>Скандий</source>
        <translation>Scandium</translation>
    </message>
    <message>
        <source>Титан</source>
        <translation>Titanium</translation>
    </message>
    <message>
        <source>Ванадий</source>
        <translation>Vanadium</translation>
    </message>
    <message>
        <source>Хром</source>
        <translation>Chromium</translation>
    </message>
    <message>
        <source>Марганец</source>
        <translation>Manganese</translation>
    </message>
    <message>
        <source>Железо</source>
        <translation>Iron</translation>
    </message>
    <message>
        <source>Кобальт</source>
        <translation>Cobalt</translation>
    </message>
    <message>
        <source>Никель</source>
        <translation>Nickel</translation>
    </message>
    <message>
        <source>Медь</source>
        <translation>Copper</translation>
    </message>
    <message>
        <source>Цинк</source>
        <translation>Zinc</translation>
    </message>
    <message>
        <source>Галлий</source>
        <translation>Gallium</translation>
    </message>
    <message>
        <source>Германий</source>
        <translation>Germanium</translation>
    </message>
    <message>
        <source>Мышьяк</source>
        <translation>Arsenic</translation>
    </message>
    <message>
        <source>Селен</source>
        <translation>Selenium</translation>
    </message>
    <message>
        <source>Бром</source>
        <translation>Bromine</translation>
    </message>
    <message>
        <source>Криптон</source>
        <translation>Krypton</translation>
    </message>
    <message>
        <source>Рубиний</source>
        <translation>Rubidium</translation>
    </message>
    <message>
        <source>Стронций</source>
        <translation>Strontium</translation>
    </message>
    <message>
        <source>Иттрий</source>
        <translation>Yttrium</translation>
    </message>
    <message>
        <source>Цирконий</source>
        <translation>Zirconium</translation>
    </message>
    <message>
        <source>Ниобий</source>
        <translation>Niobium</translation>
    </message>
    <message>
        <source>Молибден</source>
        <translation>Molybdenum</translation>
    </message>
    <message>
        <source>Технеций</source>
        <translation>Technetium</translation>
    </message>
    <message>
        <source>Рутений</source>
        <translation>Ruthenium</translation>
    </message>
    <message>
        <source>Родий</source>
        <translation>Rhodium</translation>
    </message>
    <message>
        <source>Палладий</source>
        <translation>Palladium</translation>
    </message>
    <message>
        <source>Серебро</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Кадмий</source>
        <translation>Cadmium</translation>
    </message>
    <message>
        <source>Индий</source>
        <translation>Indium</translation>
    </message>
    <message>
        <source>Олово</source>
        <translation>Tin</translation>
    </message>
    <message>
        <source>Сурьма</source>
        <translation>Antimony</translation>
    </message>
    <message>
        <source>Теллур</source>
        <translation>Tellurium</translation>
    </message>
    <message>
        <source>Йод</source>
        <translation>Iodine</translation>
    </message>
    <message>
        <source>Ксенон</source>
        <translation>Xenon</translation>
    </message>
    <message>
        <source>Цезий</source>
        <translation>Caesium</translation>
    </message>
    <message>
        <source>Барий</source>
        <translation>Barium</translation>
    </message>
    <message>
        <source>Лантан *</source>
        <translation>Lanthanum *</translation>
    </message>
    <message>
        <source>Гафний</source>
        <translation>Hafnium</translation>
    </message>
    <message>
        <source>Тантал</source>
        <translation>Tantalum</translation>
    </message>
    <message>
        <source>Вольфрам</source>
        <translation>Tungsten</translation>
    </message>
    <message>
        <source>Рений</source>
        <translation>Rhenium</translation>
    </message>
    <message>
        <source>Осмий</source>
        <translation>Osmium</translation>
    </message>
    <message>
        <source>Иридий</source>
        <translation>Iridium</translation>
    </message>
    <message>
        <source>Платина</source>
        <translation>Platinum</translation>
    </message>
    <message>
        <source>Золото</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>Ртуть</source>
        <translation>Mercury</translation>
    </message>
    <message>
        <source>Таллий</source>
        <translation>Thallium</translation>
    </message>
    <message>
        <source>Свинец</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Висмут</source>
        <translation>Bismuth</translation>
    </message>
    <message>
        <source>Полоний</source>
        <translation>Polonium</translation>
    </message>
    <message>
        <source>Астат</source>
        <translation>Astatine</translation>
    </message>
    <message>
        <source>Радон</source>
        <translation>Radon</translation>
    </message>
    <message>
        <source>Франций</source>
        <translation>Francium</translation>
    </message>
    <message>
        <source>Радий</source>
        <translation>Radium</translation>
    </message>
    <message>
        <source>Актиний **</source>
        <translation>Actinium **</translation>
    </message>
    <message>
        <source>Курчатовий</source>
        <translation>Kurchatovium</translation>
    </message>
    <message>
        <source>Церий</source>
        <translation>Cerium</translation>
    </message>
    <message>
        <source>Празеодим</source>
        <translation>Praseodymium</translation>
    </message>
    <message>
        <source>Неодим</source>
        <translation>Neodymium</translation>
    </message>
    <message>
        <source>Прометий</source>
        <translation>Promethium</translation>
    </message>
    <message>
        <source>Самарий</source>
        <translation>Samarium</translation>
    </message>
    <message>
        <source>Европий</source>
        <translation>Europium</translation>
    </message>
    <message>
        <source>Гадолиний</source>
        <translation>Gadolinium</translation>
    </message>
    <message>
        <source>Тербий</source>
        <translation>Terbium</translation>
    </message>
    <message>
        <source>Диспрозий</source>
        <translation>Dysprosium</translation>
    </message>
    <message>
        <source>Гольмий</source>
        <translation>Holmium</translation>
    </message>
    <message>
        <source>Эрбий</source>
        <translation>Erbium</translation>
    </message>
    <message>
        <source>Тулий</source>
        <translation>Thulium</translation>
    </message>
    <message>
        <source>Иттербий</source>
        <translation>Ytterbium</translation>
    </message>
    <message>
        <source>Лютеций</source>
        <translation>Lutetium</translation>
    </message>
    <message>
        <source>Торий</source>
        <translation>Thorium</translation>
    </message>
    <message>
        <source>Протактиний</source>
        <translation>Protactinium</translation>
    </message>
    <message>
        <source>Уран</source>
        <translation>Uranium</translation>
    </message>
    <message>
        <source>Нептуний</source>
        <translation>Neptunium</translation>
    </message>
    <message>
        <source>Плутоний</source>
        <translation>Plutonium</translation>
    </message>
    <message>
        <source>Америций</source>
        <translation>Americium</translation>
    </message>
    <message>
        <source>Кюрий</source>
        <translation>Curium</translation>
    </message>
    <message>
        <source>Берклий</source>
        <translation>Berkelium</translation>
    </message>
    <message>
        <source>Калифорний</source>
        <translation>Californium</translation>
    </message>
    <message>
        <source>Энштейний</source>
        <translation>Einsteinium</translation>
    </message>
    <message>
        <source>Фермий</source>
        <translation>Fermium</translation>
    </message>
    <message>
        <source>Менделевий</source>
        <translation>Mendelevium</translation>
    </message>
    <message>
        <source>Нобелий</source>
        <translation>Nobelium</translation>
    </message>
    <message>
        <source>Лоуренсий</source>
        <translation>Lawrencium</translation>
    </message>
</context>
<context>
    <name>ImportCheck</name>
    <message>
        <source>Файл %1 пуст</source>
        <translation>File %1 is empty</translation>
    </message>
    <message>
        <source>Файл %1 записан в кодировке UTF-16; нужен текст в кодировке Windows-1251</source>
        <translation>File %1 is encoded in UTF-16; text in the Windows-1251 encoding is needed</translation>
    </message>
    <message>
        <source>Файл %1 не текстовый (в нём есть двоичные данные)</source>
        <translation>File %1 is not a text file (it holds binary data)</translation>
    </message>
    <message>
        <source>Файл %1 — протокол измерений, а не файл методики</source>
        <translation>File %1 is a measurement protocol, not a method file</translation>
    </message>
    <message>
        <source>Файл %1 записан в кодировке UTF-8; нужен текст в кодировке Windows-1251</source>
        <translation>File %1 is encoded in UTF-8; text in the Windows-1251 encoding is needed</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для файла параметров методики (%2 байт, не более %3)</source>
        <translation>File %1 is too large for a method parameter file (%2 bytes, at most %3)</translation>
    </message>
    <message>
        <source>Файл %1 не похож на файл параметров методики: в нём %2 строк, а в файле параметров %3</source>
        <translation>File %1 does not look like a method parameter file: it has %2 lines, a parameter file has %3</translation>
    </message>
    <message>
        <source>Файл %1 не похож на файл параметров методики: строка %2 длиннее %3 знаков</source>
        <translation>File %1 does not look like a method parameter file: line %2 is longer than %3 characters</translation>
    </message>
    <message>
        <source>Файл %1 не похож на файл параметров методики: нет знака основного элемента в строке 3</source>
        <translation>File %1 does not look like a method parameter file: no main element symbol in line 3</translation>
    </message>
    <message>
        <source>Файл %1 не похож на файл параметров методики: в строке 3 не знак химического элемента</source>
        <translation>File %1 does not look like a method parameter file: line 3 is not a chemical element symbol</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для текста методики (%2 байт, не более %3)</source>
        <translation>File %1 is too large for a method text (%2 bytes, at most %3)</translation>
    </message>
</context>
<context>
    <name>MethodDevelopment</name>
    <message>
        <source>  №№ </source>
        <translation>  No. </translation>
    </message>
    <message>
        <source> Параметр </source>
        <translation> Parameter </translation>
    </message>
    <message>
        <source>   Наименование парметра              </source>
        <translation>   Parameter name              </translation>
    </message>
    <message>
        <source>Ед. измер.</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Значение </source>
        <translation>Value </translation>
    </message>
    <message>
        <source>   Pн     </source>
        <translation>   Eacc     </translation>
    </message>
    <message>
        <source>   Потенциал накопления               </source>
        <translation>   Accumulation potential               </translation>
    </message>
    <message>
        <source>   вольт  </source>
        <translation>   V  </translation>
    </message>
    <message>
        <source>   Tн     </source>
        <translation>   tacc     </translation>
    </message>
    <message>
        <source>   Время накопления                   </source>
        <translation>   Accumulation time                   </translation>
    </message>
    <message>
        <source>   сек    </source>
        <translation>   s    </translation>
    </message>
    <message>
        <source>   Ап     </source>
        <translation>   Aac     </translation>
    </message>
    <message>
        <source>   Амплитуда переменного тока         </source>
        <translation>   AC amplitude         </translation>
    </message>
    <message>
        <source>   Vp     </source>
        <translation>   Vscan     </translation>
    </message>
    <message>
        <source>   Скорость развертки                 </source>
        <translation>   Scan rate                 </translation>
    </message>
    <message>
        <source>   мв/сек </source>
        <translation>   mV/s </translation>
    </message>
    <message>
        <source>   Ap     </source>
        <translation>   Ascan     </translation>
    </message>
    <message>
        <source>   Амплитуда развертки                </source>
        <translation>   Scan amplitude                </translation>
    </message>
    <message>
        <source>   Dт     </source>
        <translation>   Irange     </translation>
    </message>
    <message>
        <source>   Диапазон тока                      </source>
        <translation>   Current range                      </translation>
    </message>
    <message>
        <source>   ма     </source>
        <translation>   mA     </translation>
    </message>
    <message>
        <source>   Рэхо   </source>
        <translation>   Eclean   </translation>
    </message>
    <message>
        <source>   Потенциал электрохимическо очистки </source>
        <translation>   Electrochemical cleaning potential </translation>
    </message>
    <message>
        <source>   Оя     </source>
        <translation>   Vcell     </translation>
    </message>
    <message>
        <source>   Обьем пробы в ячейке полярографа   </source>
        <translation>   Sample volume in the polarograph cell   </translation>
    </message>
    <message>
        <source>   см3    </source>
        <translation>   cm3    </translation>
    </message>
    <message>
        <source>   Нр     </source>
        <translation>   Dir     </translation>
    </message>
    <message>
        <source>   Направление развертки  (+/-)       </source>
        <translation>   Scan direction  (+/-)       </translation>
    </message>
    <message>
        <source>Pн</source>
        <translation>Eacc</translation>
    </message>
    <message>
        <source>Потенциал накопления</source>
        <translation>Accumulation potential</translation>
    </message>
    <message>
        <source>Тн</source>
        <translation>tacc</translation>
    </message>
    <message>
        <source>Время накопления</source>
        <translation>Accumulation time</translation>
    </message>
    <message>
        <source>Ап</source>
        <translation>Aac</translation>
    </message>
    <message>
        <source>Амплитуда перемен. тока</source>
        <translation>AC amplitude</translation>
    </message>
    <message>
        <source>Vp</source>
        <translation>Vscan</translation>
    </message>
    <message>
        <source>Скорость развертки</source>
        <translation>Scan rate</translation>
    </message>
    <message>
        <source>Ар</source>
        <translation>Ascan</translation>
    </message>
    <message>
        <source>Амплитуда развертки</source>
        <translation>Scan amplitude</translation>
    </message>
    <message>
        <source>Dт</source>
        <translation>Irange</translation>
    </message>
    <message>
        <source>Диапазон тока</source>
        <translation>Current range</translation>
    </message>
    <message>
        <source>Рэхо</source>
        <translation>Eclean</translation>
    </message>
    <message>
        <source>Потенциал электрох.очис.</source>
        <translation>Electrochem. cleaning potential</translation>
    </message>
    <message>
        <source>Оя</source>
        <translation>Vcell</translation>
    </message>
    <message>
        <source>Обьем пробы в яч. поляр.</source>
        <translation>Sample volume in the cell</translation>
    </message>
    <message>
        <source>Hp</source>
        <translation>Dir</translation>
    </message>
    <message>
        <source>Направление развертки</source>
        <translation>Scan direction</translation>
    </message>
    <message>
        <source> Разработка методики</source>
        <translation> Method development</translation>
    </message>
    <message>
        <source> кол = </source>
        <translation> count = </translation>
    </message>
    <message>
        <source>Количество методик : </source>
        <translation>Number of methods : </translation>
    </message>
    <message>
        <source>(Разработка новой методики на основе методики №%1)</source>
        <translation>(Developing a new method based on method No. %1)</translation>
    </message>
    <message>
        <source>(Редактирование методики №%1)</source>
        <translation>(Editing method No. %1)</translation>
    </message>
    <message>
        <source>(Разработка новой методики для нового элемента)</source>
        <translation>(Developing a new method for a new element)</translation>
    </message>
    <message>
        <source> № =</source>
        <translation> No. =</translation>
    </message>
    <message>
        <source> ОЭ</source>
        <translation> ME</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>MethodLibrary</name>
    <message>
        <source>Ошибка ввода-вывода: не удалось прочитать файл %1</source>
        <translation>Input/output error: could not read file %1</translation>
    </message>
    <message>
        <source>Не удалось создать папку для файла %1</source>
        <translation>Could not create the folder for file %1</translation>
    </message>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Could not write file %1: %2</translation>
    </message>
    <message>
        <source>Неверный номер методики &quot;%1&quot; (1-5 цифр)</source>
        <translation>Invalid method number &quot;%1&quot; (1-5 digits)</translation>
    </message>
    <message>
        <source>В библиотеке нет свободного номера методики (не более 99999)</source>
        <translation>The library has no free method number (99999 at most)</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для файла параметров методики</source>
        <translation>File %1 is too large for a method parameter file</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для текста методики</source>
        <translation>File %1 is too large for a method text</translation>
    </message>
    <message>
        <source>В файле параметров меньше %1 строк: недостающие значения будут пустыми</source>
        <translation>The parameter file has fewer than %1 lines: the missing values will be empty</translation>
    </message>
    <message>
        <source>Диапазон основного элемента не число</source>
        <translation>The range of the main element is not a number</translation>
    </message>
    <message>
        <source>Диапазон основного элемента пуст: Dmin не меньше Dmax</source>
        <translation>The range of the main element is empty: Dmin is not below Dmax</translation>
    </message>
    <message>
        <source>У методики нет названия</source>
        <translation>The method has no name</translation>
    </message>
</context>
<context>
    <name>MethodList</name>
    <message>
        <source>  №      </source>
        <translation>  No.      </translation>
    </message>
    <message>
        <source>  Основной элемент ОЭ</source>
        <translation>  Main element ME</translation>
    </message>
    <message>
        <source> Название методики </source>
        <translation> Method name </translation>
    </message>
    <message>
        <source>  Сопутствующие элементы СЭ</source>
        <translation>  Accompanying elements AE</translation>
    </message>
    <message>
        <source> Dmin ОЭ  </source>
        <translation> Dmin ME  </translation>
    </message>
    <message>
        <source> Dmax ОЭ </source>
        <translation> Dmax ME </translation>
    </message>
    <message>
        <source> Рв ОЭ   </source>
        <translation> Ep ME   </translation>
    </message>
    <message>
        <source> Dmin СЭ1 </source>
        <translation> Dmin AE1 </translation>
    </message>
    <message>
        <source> Dmax СЭ1</source>
        <translation> Dmax AE1</translation>
    </message>
    <message>
        <source> Рв СЭ1  </source>
        <translation> Ep AE1  </translation>
    </message>
    <message>
        <source> Dmin СЭ2 </source>
        <translation> Dmin AE2 </translation>
    </message>
    <message>
        <source> Dmax СЭ2</source>
        <translation> Dmax AE2</translation>
    </message>
    <message>
        <source> Рв СЭ2  </source>
        <translation> Ep AE2  </translation>
    </message>
    <message>
        <source> Dmin СЭ3 </source>
        <translation> Dmin AE3 </translation>
    </message>
    <message>
        <source> Dmax СЭ3</source>
        <translation> Dmax AE3</translation>
    </message>
    <message>
        <source> Рв СЭ3  </source>
        <translation> Ep AE3  </translation>
    </message>
    <message>
        <source> Dmin СЭ4 </source>
        <translation> Dmin AE4 </translation>
    </message>
    <message>
        <source> Dmax СЭ4</source>
        <translation> Dmax AE4</translation>
    </message>
    <message>
        <source> Рв СЭ4  </source>
        <translation> Ep AE4  </translation>
    </message>
    <message>
        <source> Pн      </source>
        <translation> Eacc      </translation>
    </message>
    <message>
        <source>  Тн     </source>
        <translation>  tacc     </translation>
    </message>
    <message>
        <source>  Ат     </source>
        <translation>  Aac     </translation>
    </message>
    <message>
        <source> Vр      </source>
        <translation> Vscan      </translation>
    </message>
    <message>
        <source>  Ар     </source>
        <translation>  Ascan     </translation>
    </message>
    <message>
        <source>  Dт     </source>
        <translation>  Irange     </translation>
    </message>
    <message>
        <source> Рэхо    </source>
        <translation> Eclean    </translation>
    </message>
    <message>
        <source>  Оя     </source>
        <translation>  Vcell     </translation>
    </message>
    <message>
        <source>  Нр     </source>
        <translation>  Dir     </translation>
    </message>
    <message>
        <source> №№ </source>
        <translation> No. </translation>
    </message>
    <message>
        <source> Название </source>
        <translation> Name </translation>
    </message>
    <message>
        <source> Осн.Эл. </source>
        <translation> Main el. </translation>
    </message>
    <message>
        <source> Соп.Э. </source>
        <translation> Acc. el. </translation>
    </message>
    <message>
        <source> Dmin ОЭ </source>
        <translation> Dmin ME </translation>
    </message>
    <message>
        <source> Рв ОЭ </source>
        <translation> Ep ME </translation>
    </message>
    <message>
        <source> Dmax СЭ1 </source>
        <translation> Dmax AE1 </translation>
    </message>
    <message>
        <source> Рв СЭ1 </source>
        <translation> Ep AE1 </translation>
    </message>
    <message>
        <source> Dmax СЭ2 </source>
        <translation> Dmax AE2 </translation>
    </message>
    <message>
        <source> Рв СЭ2 </source>
        <translation> Ep AE2 </translation>
    </message>
    <message>
        <source> Dmax СЭ3 </source>
        <translation> Dmax AE3 </translation>
    </message>
    <message>
        <source> Рв СЭ3 </source>
        <translation> Ep AE3 </translation>
    </message>
    <message>
        <source> Dmax СЭ4 </source>
        <translation> Dmax AE4 </translation>
    </message>
    <message>
        <source> Рв СЭ4 </source>
        <translation> Ep AE4 </translation>
    </message>
    <message>
        <source>  Pн  </source>
        <translation>  Eacc  </translation>
    </message>
    <message>
        <source>  Тн  </source>
        <translation>  tacc  </translation>
    </message>
    <message>
        <source>  Ат  </source>
        <translation>  Aac  </translation>
    </message>
    <message>
        <source>  Vр  </source>
        <translation>  Vscan  </translation>
    </message>
    <message>
        <source>  Ар  </source>
        <translation>  Ascan  </translation>
    </message>
    <message>
        <source>  Dт  </source>
        <translation>  Irange  </translation>
    </message>
    <message>
        <source> Рэхо </source>
        <translation> Eclean </translation>
    </message>
    <message>
        <source>  Оя  </source>
        <translation>  Vcell  </translation>
    </message>
    <message>
        <source>  Нр  </source>
        <translation>  Dir  </translation>
    </message>
    <message>
        <source>Все методики</source>
        <translation>All methods</translation>
    </message>
    <message>
        <source>Всего методик  =  %1</source>
        <translation>Methods in all  =  %1</translation>
    </message>
    <message>
        <source>Для элемента %1  =  %2</source>
        <translation>For element %1  =  %2</translation>
    </message>
    <message>
        <source>Название методики</source>
        <translation>Method name</translation>
    </message>
    <message>
        <source>Ос.Э.</source>
        <translation>M.El.</translation>
    </message>
    <message>
        <source>Название элемента</source>
        <translation>Element name</translation>
    </message>
    <message>
        <source> Название элемента </source>
        <translation> Element name </translation>
    </message>
</context>
<context>
    <name>PeriodicTable</name>
    <message>
        <source>%1-%2 Масса:%3  №:%4</source>
        <translation>%1-%2 Mass:%3  No.:%4</translation>
    </message>
    <message>
        <source>Метод № </source>
        <translation>Method No. </translation>
    </message>
</context>
<context>
    <name>SampleResult</name>
    <message>
        <source>показатели точности для элемента не заданы</source>
        <translation>no accuracy norms are set for the element</translation>
    </message>
    <message>
        <source>показатели точности не заданы</source>
        <translation>accuracy norms not set</translation>
    </message>
    <message>
        <source>параллельных определений %1: нужно два (или четыре)</source>
        <translation>%1 parallel determinations: two (or four) are needed</translation>
    </message>
    <message>
        <source>нет результата: нужно два параллельных определения</source>
        <translation>no result: two parallel determinations are needed</translation>
    </message>
    <message>
        <source>: нужны ещё два параллельных определения</source>
        <translation>: two more parallel determinations are needed</translation>
    </message>
    <message>
        <source>нет результата: нужны ещё два параллельных определения</source>
        <translation>no result: two more parallel determinations are needed</translation>
    </message>
    <message>
        <source>: принято</source>
        <translation>: accepted</translation>
    </message>
    <message>
        <source>: результат — среднее четырёх</source>
        <translation>: the result is the mean of four</translation>
    </message>
    <message>
        <source>: результат — медиана</source>
        <translation>: the result is the median</translation>
    </message>
    <message>
        <source>менее %1</source>
        <translation>below %1</translation>
    </message>
    <message>
        <source>более %1: разбавьте пробу</source>
        <translation>above %1: dilute the sample</translation>
    </message>
    <message>
        <source>нет результата: значение вне диапазонов показателей точности</source>
        <translation>no result: the value is outside the ranges of the accuracy norms</translation>
    </message>
    <message>
        <source>нет результата: Δ не определена при X = 0</source>
        <translation>no result: Δ is not defined at X = 0</translation>
    </message>
</context>
<context>
    <name>TForm_CreatMetod</name>
    <message>
        <source> Разработка методики</source>
        <translation> Method development</translation>
    </message>
    <message>
        <source>Введите параметры новой методики ! Порядок ввода смотри в справочнике !</source>
        <translation>Enter the parameters of the new method! See the reference guide for the order of entry!</translation>
    </message>
    <message>
        <source>Количество методик с ОЭ \ Всего &gt;&gt;</source>
        <translation>Methods with the ME \ In all &gt;&gt;</translation>
    </message>
    <message>
        <source>Название методики :</source>
        <translation>Method name :</translation>
    </message>
    <message>
        <source>Основной элемент</source>
        <translation>Main element</translation>
    </message>
    <message>
        <source>1  Сопутствующий элемент</source>
        <translation>1  Accompanying element</translation>
    </message>
    <message>
        <source>2  Сопутствующий элемент</source>
        <translation>2  Accompanying element</translation>
    </message>
    <message>
        <source>3  Сопутствующий элемент </source>
        <translation>3  Accompanying element </translation>
    </message>
    <message>
        <source>4  Сопутствующий элемент </source>
        <translation>4  Accompanying element </translation>
    </message>
    <message>
        <source>Нижняя гр.  Dmin</source>
        <translation>Lower limit  Dmin</translation>
    </message>
    <message>
        <source>Верхняя гр. Dmax</source>
        <translation>Upper limit  Dmax</translation>
    </message>
    <message>
        <source>Потен. восстан.</source>
        <translation>Peak potential</translation>
    </message>
    <message>
        <source> Диапазоны </source>
        <translation> Ranges </translation>
    </message>
    <message>
        <source>Параметры измерения ПУ </source>
        <translation>Measurement parameters of the analyser </translation>
    </message>
    <message>
        <source>  Список методик  [ Разработанных ]</source>
        <translation>  Method list  [ Developed ]</translation>
    </message>
    <message>
        <source>Сортировка методик по элементу</source>
        <translation>Sort methods by element</translation>
    </message>
    <message>
        <source>Количество методик : </source>
        <translation>Number of methods : </translation>
    </message>
    <message>
        <source>Запись разработанной методики и выход</source>
        <translation>Save the developed method and exit</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Отмена разработки методики</source>
        <translation>Cancel method development</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Вызов Справочника</source>
        <translation>Open the reference guide</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Вызов методики из списка</source>
        <translation>Open the method selected in the list</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Вызов текста методики из списка</source>
        <translation>Open the text of the method selected in the list</translation>
    </message>
    <message>
        <source>Показатели точности</source>
        <translation>Accuracy norms</translation>
    </message>
    <message>
        <source>Показатели точности методики из списка</source>
        <translation>Accuracy norms of the method selected in the list</translation>
    </message>
    <message>
        <source>Копировать методику из списка в новую ...</source>
        <translation>Copy the method from the list into the new one ...</translation>
    </message>
    <message>
        <source>Копировать методику из списка в новую</source>
        <translation>Copy the method from the list into the new one</translation>
    </message>
    <message>
        <source>Редактор текста методик не вызван: %1</source>
        <translation>The method text editor was not started: %1</translation>
    </message>
</context>
<context>
    <name>TForm_LoadSowMet</name>
    <message>
        <source> Загрузка методики с диска</source>
        <translation> Loading a method from disk</translation>
    </message>
    <message>
        <source>Методика будет записана в библиотеку под № %1</source>
        <translation>The method will be saved in the library as No. %1</translation>
    </message>
    <message>
        <source>Название методики :</source>
        <translation>Method name :</translation>
    </message>
    <message>
        <source>Основной элемент :</source>
        <translation>Main element :</translation>
    </message>
    <message>
        <source>Файл параметров :</source>
        <translation>Parameter file :</translation>
    </message>
    <message>
        <source>Файл текста :</source>
        <translation>Text file :</translation>
    </message>
    <message>
        <source>  (%1 байт)</source>
        <translation>  (%1 bytes)</translation>
    </message>
    <message>
        <source>№ %1</source>
        <translation>No. %1</translation>
    </message>
    <message>
        <source>В библиотеке уже есть методика этого элемента с тем же названием: </source>
        <translation>The library already has a method of this element with the same name: </translation>
    </message>
    <message>
        <source>Проверьте:
</source>
        <translation>Please check:
</translation>
    </message>
    <message>
        <source> Элементы и диапазоны </source>
        <translation> Elements and ranges </translation>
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
        <source>Рвос, В</source>
        <translation>Ep, V</translation>
    </message>
    <message>
        <source>  (основной)</source>
        <translation>  (main)</translation>
    </message>
    <message>
        <source> Параметры измерения </source>
        <translation> Measurement parameters </translation>
    </message>
    <message>
        <source>Параметр</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Ед. изм.</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Значение</source>
        <translation>Value</translation>
    </message>
    <message>
        <source> Текст методики </source>
        <translation> Method text </translation>
    </message>
    <message>
        <source>Текст прочитан не полностью: </source>
        <translation>The text was not read completely: </translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Записать методику в библиотеку под № %1</source>
        <translation>Save the method in the library as No. %1</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Не загружать методику</source>
        <translation>Do not load the method</translation>
    </message>
</context>
<context>
    <name>TForm_Metodika</name>
    <message>
        <source> Параметр        Наименование парметра         Ед. Изм.</source>
        <translation> Parameter  Parameter name                         Unit</translation>
    </message>
    <message>
        <source> 1. N       Номер методики                        -    </source>
        <translation> 1. N       Method number                          -      </translation>
    </message>
    <message>
        <source> 2. N       Название методики                     -    </source>
        <translation> 2. N       Method name                            -      </translation>
    </message>
    <message>
        <source> 3. Оэ      Основной элемент методики             -    </source>
        <translation> 3. ME      Main element of the method             -      </translation>
    </message>
    <message>
        <source> 4. Хзн     Химический знак основного элемента    -    </source>
        <translation> 4. Sym     Chemical symbol of the main element    -      </translation>
    </message>
    <message>
        <source> 5. Сэ1     Первый сопутствующий элемент          -    </source>
        <translation> 5. AE1     First accompanying element             -      </translation>
    </message>
    <message>
        <source> 6. Сэ2     Второй сопутствующий элемент          -    </source>
        <translation> 6. AE2     Second accompanying element            -      </translation>
    </message>
    <message>
        <source> 7. Сэ3     Третий сопутствующий элемент          -    </source>
        <translation> 7. AE3     Third accompanying element             -      </translation>
    </message>
    <message>
        <source> 8. Сэ4     Четвертый сопутствующий элемент       -    </source>
        <translation> 8. AE4     Fourth accompanying element            -      </translation>
    </message>
    <message>
        <source> 9. DminОэ  Нижняя граница восстановления Оэ    вольт  </source>
        <translation> 9. DminME  Lower limit of the ME peak             V      </translation>
    </message>
    <message>
        <source> 10.DmaxОэ  Верхняя граница восстановления Оэ   вольт  </source>
        <translation> 10.DmaxME  Upper limit of the ME peak             V      </translation>
    </message>
    <message>
        <source> 11.PвосОэ  Потенциал восстановления Оэ         вольт  </source>
        <translation> 11.EpME    Peak potential of the ME               V      </translation>
    </message>
    <message>
        <source> 12.DminСэ1 Нижняя граница восстановления Сэ1   вольт  </source>
        <translation> 12.DminAE1 Lower limit of the AE1 peak            V      </translation>
    </message>
    <message>
        <source> 13.DmaxСэ1 Верхняя граница восстановления Сэ1  вольт  </source>
        <translation> 13.DmaxAE1 Upper limit of the AE1 peak            V      </translation>
    </message>
    <message>
        <source> 14.PвосСэ1 Потенциал востановления Сэ1         вольт  </source>
        <translation> 14.EpAE1   Peak potential of the AE1              V      </translation>
    </message>
    <message>
        <source> 15.DminСэ2 Нижняя граница восстановления Сэ2   вольт  </source>
        <translation> 15.DminAE2 Lower limit of the AE2 peak            V      </translation>
    </message>
    <message>
        <source> 16.DmaxСэ2 Верхняя граница восстановления Сэ2  вольт  </source>
        <translation> 16.DmaxAE2 Upper limit of the AE2 peak            V      </translation>
    </message>
    <message>
        <source> 17.PвосСэ2 Потенциал востановления Сэ2         вольт  </source>
        <translation> 17.EpAE2   Peak potential of the AE2              V      </translation>
    </message>
    <message>
        <source> 18.DminСэ3 Нижняя граница восстановления Сэ3   вольт  </source>
        <translation> 18.DminAE3 Lower limit of the AE3 peak            V      </translation>
    </message>
    <message>
        <source> 19.DmaxСэ3 Верхняя граница восстановления Сэ3  вольт  </source>
        <translation> 19.DmaxAE3 Upper limit of the AE3 peak            V      </translation>
    </message>
    <message>
        <source> 20.PвосСэ3 Потенциал востановления Сэ3         вольт  </source>
        <translation> 20.EpAE3   Peak potential of the AE3              V      </translation>
    </message>
    <message>
        <source> 21.DminСэ4 Нижняя граница восстановления Сэ4   вольт  </source>
        <translation> 21.DminAE4 Lower limit of the AE4 peak            V      </translation>
    </message>
    <message>
        <source> 22.DmaxСэ4 Верхняя граница восстановления Сэ4  вольт  </source>
        <translation> 22.DmaxAE4 Upper limit of the AE4 peak            V      </translation>
    </message>
    <message>
        <source> 23.PвосСэ4 Потенциал востановления Сэ4         вольт  </source>
        <translation> 23.EpAE4   Peak potential of the AE4              V      </translation>
    </message>
    <message>
        <source> 24.Pн      Потенциал накопления                вольт  </source>
        <translation> 24.Eacc    Accumulation potential                 V      </translation>
    </message>
    <message>
        <source> 25.Тн      Время накопления                    сек    </source>
        <translation> 25.tacc    Accumulation time                      s      </translation>
    </message>
    <message>
        <source> 26.Ап      Амплитуда переменного тока          мв     </source>
        <translation> 26.Aac     AC amplitude                           mV     </translation>
    </message>
    <message>
        <source> 27.Vp      Скорость развертки                  мв/сек </source>
        <translation> 27.Vscan   Scan rate                              mV/s   </translation>
    </message>
    <message>
        <source> 28.Ар      Амплитуда развертки                 вольт  </source>
        <translation> 28.Ascan   Scan amplitude                         V      </translation>
    </message>
    <message>
        <source> 29.Dт      Диапазон тока                       мв     </source>
        <translation> 29.Irange  Current range                          mV     </translation>
    </message>
    <message>
        <source> 30.Рэхо    Потенциал электрохимическо очистки  вольт  </source>
        <translation> 30.Eclean  Electrochemical cleaning potential     V      </translation>
    </message>
    <message>
        <source> 31.Оя      Обьем пробы в ячейке полярографа    см3    </source>
        <translation> 31.Vcell   Sample volume in the polarograph cell  cm3    </translation>
    </message>
    <message>
        <source> 32.Np      Направление развертки               +/-    </source>
        <translation> 32.Dir     Scan direction                         +/-    </translation>
    </message>
    <message>
        <source>Зп.как</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source> Методика </source>
        <translation> Method </translation>
    </message>
    <message>
        <source>   (Файл : </source>
        <translation>   (File : </translation>
    </message>
    <message>
        <source>№ методики :</source>
        <translation>Method No. :</translation>
    </message>
    <message>
        <source> Значение парметра </source>
        <translation> Parameter value </translation>
    </message>
    <message>
        <source>Ошибка ввода-вывода: файл %1 не прочитан.</source>
        <translation>Input/output error: file %1 was not read.</translation>
    </message>
    <message>
        <source>  №</source>
        <translation>  No.</translation>
    </message>
    <message>
        <source>Запись методики на диск</source>
        <translation>Save the method to disk</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из таблицы</source>
        <translation>Close the table</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Порядок работы смотри в Справочнике &quot;Ketra-4.0&quot;</source>
        <translation>See the &quot;Ketra-4.0&quot; reference guide for how to work</translation>
    </message>
    <message>
        <source>Файлы методик (*.met)|*.met|Все Файлы (*.*)|*.*</source>
        <translation>Method files (*.met)|*.met|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Файлы текстов методик (*.txt)|*.txt|Все Файлы (*.*)|*.*</source>
        <translation>Method text files (*.txt)|*.txt|All files (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>TForm_SpisokMet</name>
    <message>
        <source>СПИСОК МЕТОДИК</source>
        <translation>METHOD LIST</translation>
    </message>
    <message>
        <source>Сортировка :</source>
        <translation>Sort :</translation>
    </message>
    <message>
        <source>Количество :</source>
        <translation>Count :</translation>
    </message>
    <message>
        <source>Произвести ввод, выбранной методики</source>
        <translation>Apply the selected method</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Отмена выбора</source>
        <translation>Cancel the choice</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалить методику</source>
        <translation>Delete the method</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Таблица параметров методики</source>
        <translation>Table of the method parameters</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Вызов текста методики</source>
        <translation>Open the method text</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Показать все методики</source>
        <translation>Show all methods</translation>
    </message>
    <message>
        <source>Мендел.</source>
        <translation>Periodic</translation>
    </message>
    <message>
        <source>Вызов таблицы менделеева</source>
        <translation>Open the periodic table</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Произведите выбор методики </source>
        <translation>Choose a method </translation>
    </message>
    <message>
        <source>Произведите выбор методики</source>
        <translation>Choose a method</translation>
    </message>
    <message>
        <source>Выбрана методика №</source>
        <translation>Chosen method No. </translation>
    </message>
</context>
<context>
    <name>TForm_SpisokNastr</name>
    <message>
        <source>Настройка списка методик</source>
        <translation>Method list settings</translation>
    </message>
    <message>
        <source>Выбор параметров для отображения в списке</source>
        <translation>Parameters to show in the list</translation>
    </message>
    <message>
        <source>Показать все</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>Убрать все</source>
        <translation>Hide all</translation>
    </message>
    <message>
        <source>Основные параметры</source>
        <translation>Main parameters</translation>
    </message>
    <message>
        <source>Название методики</source>
        <translation>Method name</translation>
    </message>
    <message>
        <source>Номер методики</source>
        <translation>Method number</translation>
    </message>
    <message>
        <source>Знак основного элемента</source>
        <translation>Main element symbol</translation>
    </message>
    <message>
        <source>Название элемента</source>
        <translation>Element name</translation>
    </message>
    <message>
        <source>Знаки сопутствующих элемента</source>
        <translation>Accompanying element symbols</translation>
    </message>
    <message>
        <source>Потенциалы элементов</source>
        <translation>Element potentials</translation>
    </message>
    <message>
        <source>Мин.</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Вост.</source>
        <translation>Peak</translation>
    </message>
    <message>
        <source>Макс.</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>Основной:</source>
        <translation>Main:</translation>
    </message>
    <message>
        <source>1-й сопутствующий:</source>
        <translation>1st accompanying:</translation>
    </message>
    <message>
        <source>2-й сопутствующий:</source>
        <translation>2nd accompanying:</translation>
    </message>
    <message>
        <source>3-й сопутствующий:</source>
        <translation>3rd accompanying:</translation>
    </message>
    <message>
        <source>4-й сопутствующий:</source>
        <translation>4th accompanying:</translation>
    </message>
    <message>
        <source>Общие</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>Рн, Потенциал накопления</source>
        <translation>Eacc, Accumulation potential</translation>
    </message>
    <message>
        <source>Тн, Время накопления</source>
        <translation>tacc, Accumulation time</translation>
    </message>
    <message>
        <source>Ат, Амплитуда переменного тока</source>
        <translation>Aac, AC amplitude</translation>
    </message>
    <message>
        <source>Vр, Скорость развертки</source>
        <translation>Vscan, Scan rate</translation>
    </message>
    <message>
        <source>Ар, Амплитуда развертки</source>
        <translation>Ascan, Scan amplitude</translation>
    </message>
    <message>
        <source>Dт, Диапазон тока</source>
        <translation>Irange, Current range</translation>
    </message>
    <message>
        <source>Рэхо, Потенциал электрохим. очистки электрода</source>
        <translation>Eclean, Electrochemical cleaning potential of the electrode</translation>
    </message>
    <message>
        <source>Оя, Обьем минерализирован. пробы в ячейке ПУ1</source>
        <translation>Vcell, Volume of the mineralised sample in the analyser cell</translation>
    </message>
    <message>
        <source>Нр, Направление развертки [+]/[-]</source>
        <translation>Dir, Scan direction [+]/[-]</translation>
    </message>
    <message>
        <source>Показать только основные парметры</source>
        <translation>Show the main parameters only</translation>
    </message>
    <message>
        <source>Показать все параметры</source>
        <translation>Show all parameters</translation>
    </message>
    <message>
        <source>Выход из настройки списка методик</source>
        <translation>Leave the method list settings</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Выход из настройки не сохраняя изменения</source>
        <translation>Leave the settings without saving the changes</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>TForm_Tab_Mendel</name>
    <message>
        <source>Выбор элемента и методики измерения</source>
        <translation>Choice of the element and the measurement method</translation>
    </message>
    <message>
        <source>Непрерывный  показ элементов</source>
        <translation>Continuous  display of elements</translation>
    </message>
    <message>
        <source>Загрузка методики, элемента и закрытие таблицы</source>
        <translation>Load the method and the element and close the table</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Отмена выбора элемента </source>
        <translation>Cancel the choice of element </translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Загрузить</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Загрузить с диска</source>
        <translation>Load from disk</translation>
    </message>
    <message>
        <source>Разработка</source>
        <translation>Development</translation>
    </message>
    <message>
        <source>Разработка методики</source>
        <translation>Method development</translation>
    </message>
    <message>
        <source>Таблица открыта для просмотра: методика протокола здесь не меняется (методику выбирают в списке методик при создании протокола)</source>
        <translation>The table is open for viewing: the method of the protocol is not changed here (the method is chosen in the method list when the protocol is created)</translation>
    </message>
    <message>
        <source>  (только просмотр)</source>
        <translation>  (view only)</translation>
    </message>
    <message>
        <source>Параметры методики (*.MET)|*.MET| Все файлы (*.*)|*.*</source>
        <translation>Method parameters (*.MET)|*.MET| All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Текс методики (*.TXT)|*.TXT| Все файлы (*.*)|*.*</source>
        <translation>Method text (*.TXT)|*.TXT| All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Методика загружена в библиотеку под № %1.</source>
        <translation>The method was loaded into the library as No. %1.</translation>
    </message>
</context>
</TS>
