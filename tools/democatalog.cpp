/*
 * Holds the fixed catalogue tables in an anonymous namespace and hands them out as read-only spans
 * over static arrays, so every caller sees the same data for the whole run. Each make has its own
 * model list, an engine list and an OEM code pattern. Each part kind links a category index to a
 * list of part names, a list of indexes into the brand table, a price range in pesos, a per-model
 * flag, a picture shape and an optional note. Those links are plain ints, so the order of kBrands
 * and kCategories is part of the data: reordering either table quietly changes which brand or
 * category every kind points at. categoryVat reads the same category indexes.
 */
#include "democatalog.h"

#include <array>

namespace {

// Class template argument deduction makes each list a std::array<const char*, N>, with N taken
// from the initializer count. Adding or removing a model needs no size edit, and the span stored
// in kMakes picks up the new length.
constexpr std::array ford{"Ka", "Fiesta", "Focus", "EcoSport", "Ranger", "Mondeo"};
constexpr std::array chevrolet{"Corsa", "Classic", "Onix", "Prisma", "Cruze", "Agile", "S10", "Spin"};
constexpr std::array volkswagen{"Gol", "Gol Trend", "Suran", "Fox", "Vento", "Bora", "Amarok", "Polo"};
constexpr std::array fiat{"Palio", "Siena", "Uno", "Cronos", "Strada", "Toro", "Punto", "Argo"};
constexpr std::array renault{"Clio", "Kangoo", "Sandero", "Logan", "Duster", "Mégane", "Symbol"};
constexpr std::array peugeot{"206", "207", "208", "307", "308", "408", "Partner", "2008"};
constexpr std::array citroen{"C3", "C4", "Berlingo", "C4 Lounge", "C-Elysée"};
constexpr std::array toyota{"Corolla", "Etios", "Hilux", "Yaris", "SW4"};
constexpr std::array nissan{"March", "Versa", "Frontier", "Sentra"};
constexpr std::array honda{"Civic", "Fit", "City", "HR-V"};

// Engine lists are per make. CITROËN has no list of its own and reuses peugeotEngines in kMakes.
constexpr std::array fordEngines{"1.5", "1.6", "2.0", "2.2 TDCi", "3.2 TDCi"};
constexpr std::array chevroletEngines{"1.4", "1.6", "1.8", "2.8 CTDi"};
constexpr std::array volkswagenEngines{"1.4", "1.6", "1.6 16V", "2.0", "1.9 TDI", "2.0 TDI"};
constexpr std::array fiatEngines{"1.3", "1.4", "1.6 16V", "1.8", "1.3 JTD", "2.0 Multijet"};
constexpr std::array renaultEngines{"1.2 16V", "1.6", "1.6 16V", "2.0", "1.5 dCi"};
constexpr std::array peugeotEngines{"1.4", "1.6", "1.6 16V", "2.0", "1.6 HDi", "2.0 HDi"};
constexpr std::array toyotaEngines{"1.5", "1.8", "2.0", "2.7", "2.8 D-4D"};
constexpr std::array nissanEngines{"1.6", "1.8", "2.3 dCi"};
constexpr std::array hondaEngines{"1.5", "1.8", "2.0"};

// The size 10 must match the number of entries. With fewer initializers the trailing elements
// would be value-initialized, giving a null name and empty spans. With more, the code would not
// compile. CITROËN shares PEUGEOT's engine list and OEM pattern.
const std::array<CarMake, 10> kMakes{{
    {"FORD", ford, fordEngines, "AA9A-9999-AA"},
    {"CHEVROLET", chevrolet, chevroletEngines, "9999 9999"},
    {"VOLKSWAGEN", volkswagen, volkswagenEngines, "999 999 999 A"},
    {"FIAT", fiat, fiatEngines, "99999999"},
    {"RENAULT", renault, renaultEngines, "99 99 999 999"},
    {"PEUGEOT", peugeot, peugeotEngines, "9999.A9"},
    {"CITROËN", citroen, peugeotEngines, "9999.A9"},
    {"TOYOTA", toyota, toyotaEngines, "99999-9A999"},
    {"NISSAN", nissan, nissanEngines, "99999-AA999"},
    {"HONDA", honda, hondaEngines, "99999-AAA-A99"},
}};

// Brand indexes below refer to this order.
const std::array<ProductBrand, 32> kBrands{{
    {"BOSCH", "BO", 0xC8102E},     // 0
    {"FRAM", "FR", 0xF2A900},      // 1
    {"WEGA", "WG", 0x0057A8},      // 2
    {"MAHLE", "MH", 0x004B87},     // 3
    {"MANN-FILTER", "MN", 0x00843D},  // 4
    {"FERODO", "FD", 0xD22630},    // 5
    {"FRAS-LE", "FL", 0x003DA5},   // 6
    {"TRW", "TR", 0x1F3A93},       // 7
    {"JURID", "JU", 0xE35205},     // 8
    {"CORVEN", "CV", 0xBA0C2F},    // 9
    {"MONROE", "MO", 0xFFC72C},    // 10
    {"SACHS", "SA", 0x5B6770},     // 11
    {"SKF", "SK", 0x0F204B},       // 12
    {"NGK", "NG", 0xC4122F},       // 13
    {"CHAMPION", "CH", 0x1D1D1B},  // 14
    {"GATES", "GA", 0xDA291C},     // 15
    {"DAYCO", "DY", 0x00205B},     // 16
    {"CONTITECH", "CT", 0xFFA500}, // 17
    {"VALEO", "VA", 0x00A650},     // 18
    {"LUK", "LK", 0x00704A},       // 19
    {"HELLA", "HE", 0x222222},     // 20
    {"OSRAM", "OS", 0xFF6600},     // 21
    {"PHILIPS", "PH", 0x0B5ED7},   // 22
    {"DELPHI", "DE", 0x6D2077},    // 23
    {"MOURA", "MU", 0x003F87},     // 24
    {"WILLARD", "WI", 0xE4002B},   // 25
    {"FREMAX", "FX", 0xE30613},    // 26
    {"BREMBO", "BR", 0xC8102E},    // 27
    {"FRIC-ROT", "FC", 0x0033A0},  // 28
    {"FAG", "FA", 0x00893D},       // 29
    {"DENSO", "DN", 0xDC0032},     // 30
    {"NISSENS", "NS", 0x005BAC},   // 31
}};

// A PartKind's category field is an index here, and the trailing comments give those indexes.
// kKinds holds one entry per index from 0 to 23, in order, and categoryVat tests indexes 14 and
// 22. Inserting a name anywhere but at the end shifts every later index.
constexpr std::array<const char*, 24> kCategories{
    "FILTROS DE ACEITE",          // 0
    "FILTROS DE AIRE",            // 1
    "FILTROS DE COMBUSTIBLE",     // 2
    "FILTROS DE HABITÁCULO",      // 3
    "PASTILLAS DE FRENO",         // 4
    "DISCOS DE FRENO",            // 5
    "CAMPANAS DE FRENO",          // 6
    "AMORTIGUADORES",             // 7
    "BUJÍAS",                     // 8
    "CABLES DE BUJÍA",            // 9
    "CORREAS",                    // 10
    "KITS DE DISTRIBUCIÓN",       // 11
    "BOMBAS DE AGUA",             // 12
    "EMBRAGUES",                  // 13
    "RULEMANES",                  // 14
    "LÁMPARAS",                   // 15
    "ESCOBILLAS LIMPIAPARABRISAS",  // 16
    "BATERÍAS",                   // 17
    "TERMOSTATOS",                // 18
    "SENSORES",                   // 19
    "BOMBAS DE COMBUSTIBLE",      // 20
    "TREN DELANTERO",             // 21
    "RADIADORES",                 // 22
    "ACCESORIOS",                 // 23
};

// Each list is the set of names one part kind offers, and kKinds reaches it through a span. Adding
// a name only widens that kind's choice.
constexpr std::array oilFilter{"Filtro de aceite", "Filtro de aceite (cartucho)"};
constexpr std::array airFilter{"Filtro de aire", "Filtro de aire cónico"};
constexpr std::array fuelFilter{"Filtro de combustible", "Filtro de combustible diésel"};
constexpr std::array cabinFilter{"Filtro de habitáculo", "Filtro de habitáculo con carbón activado"};
constexpr std::array pads{"Pastilla de freno delantera", "Pastilla de freno trasera"};
constexpr std::array discs{"Disco de freno delantero ventilado", "Disco de freno delantero sólido",
                           "Disco de freno trasero"};
constexpr std::array drums{"Campana de freno trasera"};
constexpr std::array shocks{"Amortiguador delantero", "Amortiguador trasero",
                            "Amortiguador delantero a gas", "Amortiguador trasero a gas"};
constexpr std::array plugs{"Bujía de encendido", "Bujía de iridio", "Bujía de platino"};
constexpr std::array cables{"Juego de cables de bujía"};
constexpr std::array belts{"Correa de distribución", "Correa poly-V", "Tensor de correa de distribución"};
constexpr std::array timingKits{"Kit de distribución", "Kit de distribución con bomba de agua"};
constexpr std::array waterPumps{"Bomba de agua"};
constexpr std::array clutches{"Kit de embrague", "Kit de embrague con rulemán", "Rulemán de embrague",
                              "Volante bimasa"};
constexpr std::array bearings{"Rulemán de rueda delantera", "Rulemán de rueda trasera",
                              "Maza de rueda trasera con rulemán"};
// Lamp and wiper names carry their own electrical or size spec. Their kinds are marked universal
// (perModel false) in kKinds.
constexpr std::array lamps{"Lámpara H4 12V 60/55W", "Lámpara H7 12V 55W", "Lámpara H1 12V 55W",
                           "Lámpara H11 12V 55W", "Lámpara de 1 polo 12V 21W",
                           "Lámpara de 2 polos 12V 21/5W", "Lámpara de posición T10 12V 5W",
                           "Lámpara H4 12V 60/55W luz blanca", "Lámpara H7 12V 55W +130%"};
constexpr std::array wipers{"Escobilla limpiaparabrisas 14\" (350 mm)",
                            "Escobilla limpiaparabrisas 16\" (400 mm)",
                            "Escobilla limpiaparabrisas 18\" (450 mm)",
                            "Escobilla limpiaparabrisas 20\" (500 mm)",
                            "Escobilla limpiaparabrisas 22\" (550 mm)",
                            "Escobilla limpiaparabrisas 24\" (600 mm)",
                            "Escobilla limpiaparabrisas plana 26\" (650 mm)"};
constexpr std::array batteries{"Batería 12x45 Ah", "Batería 12x55 Ah", "Batería 12x65 Ah",
                               "Batería 12x75 Ah", "Batería 12x90 Ah", "Batería 12x110 Ah"};
constexpr std::array thermostats{"Termostato", "Termostato con carcasa"};
constexpr std::array sensors{"Sensor de oxígeno (sonda lambda)", "Sensor de temperatura de agua",
                             "Sensor de posición de cigüeñal", "Sensor ABS delantero",
                             "Sensor de presión de aceite"};
constexpr std::array fuelPumps{"Bomba de nafta eléctrica", "Módulo de bomba de combustible"};
constexpr std::array frontEnd{"Rótula de suspensión", "Extremo de dirección", "Bieleta de barra estabilizadora",
                              "Parrilla de suspensión", "Buje de parrilla"};
constexpr std::array radiators{"Radiador de agua", "Radiador de calefacción", "Electroventilador"};
constexpr std::array accessories{"Cinta métrica de freno de mano", "Kit de fusibles surtidos 12V",
                                 "Relé universal 12V 40A", "Abrazadera sin fin 12-22 mm",
                                 "Cable de arranque 300A", "Limpiacontactos en aerosol"};

// Brand lists hold indexes into kBrands, and each value must stay below 32. For example, {1, 2, 3,
// 4, 0} means FRAM, WEGA, MAHLE, MANN-FILTER, BOSCH. All four filter kinds share this one list.
constexpr std::array bFilters{1, 2, 3, 4, 0};
// 27 is BREMBO, so pads draw from FERODO, FRAS-LE, TRW, JURID, BOSCH and BREMBO.
constexpr std::array bPads{5, 6, 7, 8, 0, 27};
constexpr std::array bDiscs{26, 27, 7};
constexpr std::array bDrums{26, 7};
constexpr std::array bShocks{9, 10, 11, 28};
constexpr std::array bPlugs{13, 0, 14};
constexpr std::array bCables{13, 0};
constexpr std::array bBelts{15, 16, 17};
constexpr std::array bTiming{15, 16, 12};
constexpr std::array bPumps{12, 15, 16};
constexpr std::array bClutch{19, 11, 18};
// 12 and 29 are SKF and FAG.
constexpr std::array bBearings{12, 29};
constexpr std::array bLamps{21, 22, 20};
constexpr std::array bWipers{0, 18, 20};
constexpr std::array bBatteries{24, 25, 0};
constexpr std::array bThermo{18, 3};
constexpr std::array bSensors{0, 23, 18, 30};
constexpr std::array bFuelPumps{0, 23};
constexpr std::array bFrontEnd{7, 9, 28};
constexpr std::array bRadiators{18, 30, 31};
constexpr std::array bAccessories{20, 0};

// The fields are, in order: category, names, brands, minPrice, maxPrice, perModel, shape and note.
// Take the pads entry as an example. It sits in category 4, PASTILLAS DE FRENO, and is priced from
// 18000 to 56000 pesos. It is made per model, drawn as a Pad and carries the axle-set note. Only
// lamps, wipers, batteries and accessories are universal. Several shapes are shared: Box for the
// air, cabin, timing and accessory kinds, Disc for discs and clutches, Sensor for thermostats and
// sensors, and Pump for water and fuel pumps.
const std::array<PartKind, 24> kKinds{{
    {0, oilFilter, bFilters, 6000, 18000, true, PictureShape::Filter, nullptr},
    {1, airFilter, bFilters, 8000, 26000, true, PictureShape::Box, nullptr},
    {2, fuelFilter, bFilters, 7000, 24000, true, PictureShape::Filter, nullptr},
    {3, cabinFilter, bFilters, 9000, 25000, true, PictureShape::Box, nullptr},
    {4, pads, bPads, 18000, 56000, true, PictureShape::Pad, "Juego por eje (4 pastillas). Incluye sensor de desgaste."},
    {5, discs, bDiscs, 30000, 96000, true, PictureShape::Disc, "Precio por unidad. Se recomienda reemplazar de a pares."},
    {6, drums, bDrums, 35000, 82000, true, PictureShape::Drum, "Precio por unidad."},
    {7, shocks, bShocks, 45000, 140000, true, PictureShape::Shock, "Precio por unidad. Reemplazar de a pares por eje."},
    {8, plugs, bPlugs, 3500, 16000, true, PictureShape::Plug, "Precio por unidad. Se vende en caja de 4."},
    {9, cables, bCables, 18000, 46000, true, PictureShape::Cable, nullptr},
    {10, belts, bBelts, 12000, 42000, true, PictureShape::Belt, "Reemplazar cada 60.000 km o según manual del fabricante."},
    {11, timingKits, bTiming, 70000, 220000, true, PictureShape::Box, "Incluye correa, tensor y rodillo."},
    {12, waterPumps, bPumps, 25000, 76000, true, PictureShape::Pump, "Incluye junta."},
    {13, clutches, bClutch, 90000, 280000, true, PictureShape::Disc, "Incluye placa, disco y rulemán."},
    {14, bearings, bBearings, 15000, 62000, true, PictureShape::Bearing, nullptr},
    {15, lamps, bLamps, 1500, 14000, false, PictureShape::Lamp, "Blister por 2 unidades."},
    {16, wipers, bWipers, 5000, 16000, false, PictureShape::Wiper, "Precio por unidad."},
    {17, batteries, bBatteries, 90000, 235000, false, PictureShape::Battery, "Libre de mantenimiento. Garantía 12 meses."},
    {18, thermostats, bThermo, 12000, 46000, true, PictureShape::Sensor, nullptr},
    {19, sensors, bSensors, 15000, 92000, true, PictureShape::Sensor, nullptr},
    {20, fuelPumps, bFuelPumps, 40000, 152000, true, PictureShape::Pump, nullptr},
    {21, frontEnd, bFrontEnd, 9000, 36000, true, PictureShape::Joint, "Precio por unidad."},
    {22, radiators, bRadiators, 80000, 262000, true, PictureShape::Radiator, nullptr},
    {23, accessories, bAccessories, 2500, 30000, false, PictureShape::Box, nullptr},
}};

}  // namespace

// The arrays have static storage, so the returned spans stay valid for the life of the program.
std::span<const CarMake> carMakes() { return kMakes; }
std::span<const ProductBrand> productBrands() { return kBrands; }
// The elements are const char* const, so callers can read the names but can neither repoint nor
// edit them.
std::span<const char* const> categories() { return kCategories; }

// Any other int gets 21.0, including indexes outside 0 to 23. So categoryVat(14) is 10.5, while
// categoryVat(99) is 21.0. The test relies on the order of kCategories.
double categoryVat(int category) {
    // Bearings and radiators are taxed at the reduced rate in this catalogue.
    return (category == 14 || category == 22) ? 10.5 : 21.0;
}

// The span is in the same order as kKinds, which is also category order.
std::span<const PartKind> partKinds() { return kKinds; }
