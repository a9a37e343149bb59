/*
 * Builds the demo's two SQLite databases, main and vorn, in a folder and writes an ini that points
 * the program's connection sections at them. DemoBuilder::build deletes any old files, creates
 * both databases with their schemas and lets Generator fill them inside one transaction each.
 * Generator draws every value from Rng, seeded with a constant, so equal options give equal data.
 * Its steps share products_: products() fills it and history() picks order lines from it, so
 * products() must run first.
 */
#include "demobuilder.h"

#include "democatalog.h"
#include "demopictures.h"
#include "demoschema.h"
#include "utiles.h"
#include "db/sqlitefunctions.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <variant>
#include <vector>

namespace {

// The single exception type of this file; DemoBuilder::build catches it, as any std::exception,
// and keeps its text in error_.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Random numbers that come out the same on every platform: the engine is fixed by the
// standard, the ranges are taken here rather than by the library's distributions.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : engine_(seed) {}
    // Takes the engine's 32-bit output modulo the span size; range(1, 100) gives 1 + (n % 100), so
    // 1..100. The span is computed in 64 bits so that hi - lo + 1 cannot overflow an int.
    int range(int lo, int hi) {  // lo..hi, both included
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<int>(engine_() % span);
    }
    // range(1, 100) <= percent, so chance(0) is always false and chance(100) always true.
    bool chance(int percent) { return range(1, 100) <= percent; }
    // Needs a non-empty span: the index is drawn from 0..size-1.
    template <typename T> const T& pick(std::span<const T> items) {
        return items[static_cast<size_t>(range(0, static_cast<int>(items.size()) - 1))];
    }

private:
    // Every draw of the generator comes from this one engine, so adding, removing or reordering a
    // draw shifts all the data that follows it.
    std::mt19937 engine_;
};

// Alternative of Value that binds SQL NULL; it comes first, so a default-constructed Value is
// NULL.
struct Null {};
using Value = std::variant<Null, std::int64_t, double, QString, QByteArray>;

// One prepared statement, reused for every row of a table; prepare failures throw with SQLite's
// message.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw Failure(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds values to parameters 1, 2, … in the order given, runs the statement once and then
    // resets it and clears its bindings. The next row therefore starts from NULL parameters rather
    // than the previous row's values. A step that does not end in SQLITE_DONE throws.
    void run(std::initializer_list<Value> values) {
        int i = 1;
        for (const Value& v : values) bind(i++, v);
        if (sqlite3_step(stmt_) != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    // Each Value alternative maps to one sqlite3_bind call. Whole numbers are passed as
    // std::int64_t and fractional ones as double so that each column gets the storage class its
    // call implies.
    void bind(int i, const Value& v) {
        if (std::holds_alternative<std::int64_t>(v)) {
            sqlite3_bind_int64(stmt_, i, std::get<std::int64_t>(v));
        } else if (std::holds_alternative<double>(v)) {
            sqlite3_bind_double(stmt_, i, std::get<double>(v));
        } else if (std::holds_alternative<QString>(v)) {
            const QByteArray u = std::get<QString>(v).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes now, because u is destroyed as soon as
            // this branch ends.
            sqlite3_bind_text(stmt_, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        } else if (std::holds_alternative<QByteArray>(v)) {
            const QByteArray& b = std::get<QByteArray>(v);
            sqlite3_bind_blob(stmt_, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt_, i);
        }
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Owns one SQLite connection, opened for read and write and created if absent; it is closed on
// destruction.
class Database {
public:
    explicit Database(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            // The message is read before closing, because SQLite can hand back a handle even when
            // the open fails, and that handle carries the error text.
            const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_close(db_);
            throw Failure(QStringLiteral("%1: %2").arg(path, msg).toStdString());
        }
        // The program's text collation, so that indexes on text columns are in its order.
        db::registerSqliteExtensions(db_);
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one or more semicolon-separated statements. When SQLite gives no message, the text
    // "sqlite3_exec" is thrown instead.
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "sqlite3_exec";
            sqlite3_free(err);
            throw Failure(msg);
        }
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Right-aligned eight-character code, the form of the program's code literals.
QString code8(int n) { return QString::number(n).rightJustified(8, u' '); }

// Timestamp text such as "20200101 00:00:00" for QDate(2020, 1, 1). Each time field is zero-padded
// to two digits.
QString stamp(const QDate& d, int h = 0, int m = 0, int s = 0) {
    return d.toString(u"yyyyMMdd") + QStringLiteral(" %1:%2:%3")
        .arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

// Keeps the first character and lowercases the rest, so "PEUGEOT" becomes "Peugeot".
QString titleCase(const QString& upper) { return upper.left(1) + upper.mid(1).toLower(); }

// Argentine tax id: ten digits and the check digit.
QString cuit(const QString& ten) {
    // Each of the ten digits is multiplied by its weight. For "3071234567" the sum is
    // 15+0+21+2+14+18+20+20+18+14 = 142.
    static constexpr int weights[10]{5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += ten.at(i).digitValue() * weights[i];
    // 142 % 11 = 10, so dv = 1 and the result is "30712345671". A remainder of 0 gives 11, which
    // is stored as 0.
    int dv = 11 - sum % 11;
    if (dv == 11) dv = 0;
    // A remainder of 1 gives 10, which has no single digit, so such a base cannot be used in
    // kCustomers.
    if (dv == 10) throw Failure("no check digit for " + ten.toStdString());
    return ten + QString::number(dv);
}

// orders is how many orders history() makes for the customer. cuitBase is passed through cuit()
// before it is stored.
struct Customer {
    int number;
    const char* name;
    const char* cuitBase;  // ten digits
    const char* password;
    const char* discount;
    double margin;
    const char* mail;
    int orders;
};

// history() treats the first entry as the demo customer: it gets a fixed series of order fates and
// the one order missing from the order database. Together the entries make 8+4+3+2+3 = 20 orders.
const Customer kCustomers[]{
    {1001, demologin::kName, "3071234567", demologin::kPassword, "10+5", 30, "compras@tallernorte.example", 8},
    {1002, "Repuestos del Sur S.A.", "3070998877", "sur2026", "12", 35, "pedidos@repuestosdelsur.example", 4},
    {1003, "Lubricentro San Martín", "2023456789", "lubri", "5+3", 40, "lubricentrosm@correo.example", 3},
    {1004, "Casa Fernández Repuestos", "2728765430", "fernandez", "", 25, "casafernandez@correo.example", 2},
    {1005, "Autopartes O'Higgins", "3069876543", "ohiggins", "8+2+2", 30, "", 3},
};

// What history() needs of a generated product. price is 0.0 when the row's price is NULL, and
// orderable is true only for active, listed products priced above zero.
struct Product {
    int id;
    QString code;
    QString name;
    double price;
    bool orderable;
};

// What happened to an order after it was placed.
enum class Fate { Pending, Partial, Complete, Closed, Returned, Exceeded };

// Fills both databases. It holds references to the options and to both Database objects, so it
// must not outlive them.
class Generator {
public:
    Generator(const DemoOptions& options, Database& main, Database& vorn)
        : options_(options), main_(main), vorn_(vorn), rng_(20260401) {}

    // Both databases run in one transaction each. If a step throws, the COMMITs are never reached
    // and the exception passes on to build.
    void run() {
        main_.exec("BEGIN");
        vorn_.exec("BEGIN");
        referenceTables();
        products();
        notes();
        settings();
        customers();
        history();
        main_.exec("COMMIT");
        vorn_.exec("COMMIT");
    }

private:
    // Product brands get codes from brandCode, while car makes and categories are numbered from 1
    // in list order. products() and notes() rely on these same numbers.
    void referenceTables() {
        Statement brand(main_.handle(), "INSERT INTO MarcasProductos (pmar, nomb) VALUES (?, ?)");
        const auto brands = productBrands();
        for (size_t i = 0; i < brands.size(); ++i)
            brand.run({code8(brandCode(static_cast<int>(i))), QString::fromUtf8(brands[i].name)});
        Statement make(main_.handle(), "INSERT INTO MarcasAutomoviles (amar, nomb) VALUES (?, ?)");
        const auto makes = carMakes();
        for (size_t i = 0; i < makes.size(); ++i)
            make.run({std::int64_t(i + 1), QString::fromUtf8(makes[i].name)});
        Statement category(main_.handle(), "INSERT INTO Rubros (rubr, nomb) VALUES (?, ?)");
        const auto cats = categories();
        for (size_t i = 0; i < cats.size(); ++i)
            category.run({std::int64_t(i + 1), QString::fromUtf8(cats[i])});
    }

    // The brand at index 0 gets code 101, and code8 stores it as eight right-aligned characters.
    static int brandCode(int index) { return 101 + index; }

    // An engine counts as diesel when its name contains any of these markers.
    static bool isDiesel(const char* engine) {
        const QString e = QString::fromUtf8(engine);
        for (const char* mark : {"TDI", "HDi", "dCi", "JTD", "TDCi", "CTDi", "D-4D", "Multijet"})
            if (e.contains(QString::fromLatin1(mark))) return true;
        return false;
    }

    // An engine of the make that the part suits: spark plugs and petrol pumps need a petrol
    // engine, a diesel filter a diesel one.
    QString engineFor(const CarMake& make, const PartKind& kind, const QString& name) {
        // kind.category indexes categories(). Because the table is numbered from 1, products()
        // stores it as category + 1.
        const QString cat = QString::fromUtf8(categories()[static_cast<size_t>(kind.category)]);
        const bool petrol = cat.contains(u"BUJÍA") || name.contains(u"nafta");
        const bool diesel = name.contains(u"diésel");
        std::vector<const char*> suitable;
        for (const char* e : make.engines)
            if ((!petrol || !isDiesel(e)) && (!diesel || isDiesel(e))) suitable.push_back(e);
        // If no engine of the make meets the petrol or diesel rule, any engine of the make may be
        // chosen.
        if (suitable.empty()) suitable.assign(make.engines.begin(), make.engines.end());
        return QString::fromUtf8(rng_.pick(std::span<const char* const>(suitable)));
    }

    // Each '9' in the pattern becomes a random digit and each 'A' a random capital letter; every
    // other character is copied as is. For example "99A-9" can give "47K-3".
    QString oem(const char* pattern) {
        QString out;
        for (const char* p = pattern; *p; ++p) {
            if (*p == '9') out += QChar(u'0' + rng_.range(0, 9));
            else if (*p == 'A') out += QChar(u'A' + rng_.range(0, 25));
            else out += QChar::fromLatin1(*p);
        }
        return out;
    }

    // Makes options_.products rows with ids 1..N in order. Each row gets a random kind, a brand
    // from that kind, a name, a code and a price, plus the makes it fits and possibly a picture.
    // It also records a Product in products_, so products_[id - 1] is the product with that id.
    void products() {
        Statement product(main_.handle(),
            "INSERT INTO Productos (prod, codi, nomb, pmar, rubr, coem, prec, piva, nota, acti, list) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement fits(main_.handle(), "INSERT OR IGNORE INTO ProdMarca (prod, amar) VALUES (?, ?)");
        Statement picture(main_.handle(), "INSERT INTO Imagenes (prod, imag) VALUES (?, ?)");

        const auto kinds = partKinds();
        const auto brands = productBrands();
        const auto makes = carMakes();
        // One running serial per brand. It starts at 1000..9000 and rises by 1..7 per product, so
        // a brand's codes never repeat.
        std::vector<int> nextCode(brands.size());
        for (int& n : nextCode) n = rng_.range(1000, 9000);
        int pictures = 0;
        products_.reserve(static_cast<size_t>(options_.products));

        for (int id = 1; id <= options_.products; ++id) {
            const PartKind& kind = rng_.pick(kinds);
            const int brandIndex = rng_.pick(kind.brands);
            const ProductBrand& brand = brands[static_cast<size_t>(brandIndex)];
            QString name = QString::fromUtf8(rng_.pick(kind.names));
            Value oemCode = Null{};
            std::vector<int> makeIds;
            // Per-model parts get the make, model and engine appended to their name, plus an OEM
            // code shaped by the make's pattern.
            if (kind.perModel) {
                const int m = rng_.range(0, static_cast<int>(makes.size()) - 1);
                const CarMake& make = makes[static_cast<size_t>(m)];
                name += u' ' + titleCase(QString::fromUtf8(make.name)) + u' '
                      + QString::fromUtf8(rng_.pick(make.models)) + u' ' + engineFor(make, kind, name);
                oemCode = oem(make.oemPattern);
                makeIds.push_back(m + 1);
                // Platforms shared between makes.
                const QString makeName = QString::fromUtf8(make.name);
                // Adds a second make id for some parts of these makes; ProdMarca's INSERT OR
                // IGNORE drops any pair already present.
                if ((makeName == u"PEUGEOT" || makeName == u"CITROËN") && rng_.chance(35))
                    makeIds.push_back(makeName == u"PEUGEOT" ? 7 : 6);
                if ((makeName == u"RENAULT" || makeName == u"NISSAN") && rng_.chance(20))
                    makeIds.push_back(makeName == u"RENAULT" ? 9 : 5);
            } else if (kind.category != 23 && rng_.chance(50)) {
                const int count = rng_.range(2, 4);
                for (int k = 0; k < count; ++k) makeIds.push_back(rng_.range(1, static_cast<int>(makes.size())));
            }

            // A serial of 4523 gives the brand prefix, a dash and "04523".
            int& serial = nextCode[static_cast<size_t>(brandIndex)];
            serial += rng_.range(1, 7);
            const QString code = QString::fromLatin1(brand.prefix) + u'-' + QString::number(serial).rightJustified(5, u'0');

            // Rounds down to a multiple of ten and adds one of the cent endings. For example 1237
            // pesos with 99 cents gives 1230.99; zero cents is three times as likely as each other
            // ending.
            const int pesos = rng_.range(kind.minPrice, kind.maxPrice);
            static constexpr int cents[]{0, 0, 0, 50, 90, 99};
            Value price = (pesos / 10 * 10) + cents[rng_.range(0, 5)] / 100.0;
            // About one product in a hundred gets a price of 0 and one gets NULL; neither is
            // orderable.
            const int fate = rng_.range(1, 100);
            if (fate == 1) price = 0.0;
            else if (fate == 2) price = Null{};
            // About 2 % of products are inactive. Separately, list is 0 for 3 % of products and
            // NULL for 1 %.
            const bool active = rng_.range(1, 100) > 2;
            Value listed = std::int64_t(1);
            const int listFate = rng_.range(1, 100);
            if (listFate <= 3) listed = std::int64_t(0);
            else if (listFate == 4) listed = Null{};

            // When products_ is not empty, id is at least 2, so range(0, id - 2) picks a product
            // made earlier.
            Value note = Null{};
            if (kind.note && rng_.chance(50)) note = QString::fromUtf8(kind.note);
            else if (rng_.chance(4)) note = QStringLiteral("Consultar disponibilidad antes de confirmar el pedido.");
            else if (!products_.empty() && rng_.chance(3))
                note = QStringLiteral("Reemplaza al código ") + products_[static_cast<size_t>(rng_.range(0, id - 2))].code + u'.';

            // Parameters follow the column list of the INSERT above: category + 1 matches the
            // numbering in referenceTables, and the VAT comes from categoryVat.
            product.run({std::int64_t(id), code, name, code8(brandCode(brandIndex)),
                         std::int64_t(kind.category + 1), oemCode, price, categoryVat(kind.category), note,
                         std::int64_t(active ? 1 : 0), listed});
            for (int m : makeIds) fits.run({std::int64_t(id), std::int64_t(m)});

            // Pictures stop once options_.maxPictures have been stored; until then about two
            // products in three get one.
            if (pictures < options_.maxPictures && rng_.chance(67)) {
                picture.run({std::int64_t(id), demoPicture(kind.shape, QString::fromUtf8(brand.name), brand.rgb, code)});
                ++pictures;
            }

            // Only products passing this test can appear in the order history.
            const bool orderable = active && std::holds_alternative<double>(price) && std::get<double>(price) > 0
                                && std::holds_alternative<std::int64_t>(listed) && std::get<std::int64_t>(listed) == 1;
            products_.push_back({id, code, name, std::holds_alternative<double>(price) ? std::get<double>(price) : 0.0,
                                 orderable});
        }
    }

    // Inserts into VornEnca with fein and fefi as the start and end of each note's window. Four
    // notes with eight blank characters in prov come first, followed by supplier notes numbered
    // from 10.
    void notes() {
        Statement note(main_.handle(), "INSERT INTO VornEnca (orde, prov, nota, fein, fefi, baja) VALUES (?, ?, ?, ?, ?, ?)");
        const QString always = stamp(QDate(2020, 1, 1));
        const QString farFuture = stamp(QDate(2099, 12, 31));
        // Eight blanks, the same width as a code8 value, fill prov for the general notes.
        const QString general = QString(8, u' ');
        note.run({std::int64_t(1), general, QStringLiteral("Bienvenido al sistema de pedidos. Consulte las novedades con su vendedor."),
                  always, farFuture, std::int64_t(0)});
        note.run({std::int64_t(2), general,
                  QStringLiteral("Horario de atención: lunes a viernes de 8 a 18 hs y sábados de 8 a 13 hs.\r\n"
                                 "Los pedidos recibidos antes de las 12 hs se despachan en el día.\r\n"
                                 "Precios sin IVA, sujetos a modificación sin previo aviso."),
                  always, farFuture, std::int64_t(0)});
        // This note's window closed at the end of 2024, and the next one has baja set to 1.
        note.run({std::int64_t(3), general, QStringLiteral("Cerrado por inventario el 30 de diciembre."),
                  stamp(QDate(2024, 12, 1)), stamp(QDate(2024, 12, 31)), std::int64_t(0)});
        note.run({std::int64_t(4), general, QStringLiteral("Promoción de invierno: 10 % de descuento en baterías."),
                  always, farFuture, std::int64_t(1)});

        struct SupplierNote { const char* brand; const char* text; bool current; };
        static const SupplierNote supplierNotes[]{
            {"FRAM", "Lista de precios FRAM actualizada el 1 de noviembre: aumento promedio del 6 %.", true},
            {"BOSCH", "BOSCH: demoras de 7 días en bujías de iridio por falta de stock.", true},
            {"BOSCH", "BOSCH: nueva línea de escobillas planas disponible.", true},
            {"CORVEN", "CORVEN: amortiguadores con garantía de 2 años o 40.000 km.", true},
            {"GATES", "GATES: kits de distribución con bomba de agua sujetos a disponibilidad.", true},
            {"MOURA", "MOURA: las baterías se entregan con carga completa. Retiramos la batería usada.", true},
            {"FERODO", "FERODO: lista vencida, no vigente.", false},
            {"SKF", "SKF: consultar equivalencias antes de pedir rulemanes de rueda.", true},
        };
        const auto brands = productBrands();
        std::int64_t orde = 10;
        for (const SupplierNote& n : supplierNotes) {
            // The supplier is looked up by brand name. Its position gives the same brandCode that
            // referenceTables stored for that brand.
            const auto it = std::find_if(brands.begin(), brands.end(),
                                         [&](const ProductBrand& b) { return qstrcmp(b.name, n.brand) == 0; });
            const int index = static_cast<int>(it - brands.begin());
            note.run({orde++, code8(brandCode(index)), QString::fromUtf8(n.text),
                      n.current ? always : stamp(QDate(2023, 1, 1)), n.current ? farFuture : stamp(QDate(2023, 6, 30)),
                      std::int64_t(0)});
        }
    }

    // Fixed values for Parametros numbers 60 to 64.
    void settings() {
        Statement setting(main_.handle(), "INSERT INTO Parametros (nupa, valo) VALUES (?, ?)");
        setting.run({std::int64_t(60), QStringLiteral("pedidos@distribuidora.example")});
        setting.run({std::int64_t(61), QStringLiteral("127.0.0.1")});
        setting.run({std::int64_t(62), QStringLiteral("pedidos")});
        // Stored through utiles().Cifra, the same call customers() applies to passwords.
        setting.run({std::int64_t(63), utiles().Cifra(QStringLiteral("demo-smtp"))});
        setting.run({std::int64_t(64), QStringLiteral("ventas@distribuidora.example")});
    }

    // One row per kCustomers entry: the customer number goes through code8, cuitBase through cuit,
    // and the password through utiles().Cifra.
    void customers() {
        Statement customer(main_.handle(),
            "INSERT INTO Clientes (clie, nomb, cuit, pawd, boni, marg, mail) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const Customer& c : kCustomers)
            customer.run({code8(c.number), QString::fromUtf8(c.name), cuit(QString::fromLatin1(c.cuitBase)),
                          utiles().Cifra(QString::fromUtf8(c.password)), QString::fromUtf8(c.discount), c.margin,
                          QString::fromUtf8(c.mail)});
    }

    // A generated order: its time, customer number and fate, which decides the documents written
    // for it.
    struct Order {
        QDateTime when;
        int customer;
        Fate fate;
    };

    // Writes orders and their cart lines to vorn, and writes the delivery and type-3 documents
    // that follow from each fate to main. Lines are drawn only from orderable products. With none
    // at all, nothing is written.
    void history() {
        std::vector<int> orderable;
        for (const Product& p : products_)
            if (p.orderable) orderable.push_back(p.id);
        if (orderable.empty()) return;

        // The demo customer has eight orders and this list has eight fates, so each of its orders,
        // oldest first, gets one entry.
        static constexpr Fate demoFates[]{Fate::Complete, Fate::Complete, Fate::Partial, Fate::Closed,
                                          Fate::Returned, Fate::Exceeded, Fate::Partial, Fate::Pending};
        std::vector<Order> orders;
        const QDate first(2026, 6, 1);
        for (const Customer& c : kCustomers) {
            for (int i = 0; i < c.orders; ++i) {
                const QDate day = first.addDays(rng_.range(0, 180));
                const QDateTime when(day, QTime(rng_.range(8, 18), rng_.range(0, 59), rng_.range(0, 59)));
                orders.push_back({when, c.number, Fate::Pending});
            }
        }
        // Order numbers are given in time order. stable_sort keeps orders with equal times in
        // customer order, so the numbering depends only on the random draws.
        std::stable_sort(orders.begin(), orders.end(), [](const Order& a, const Order& b) { return a.when < b.when; });
        // The demo customer's orders, oldest first, show every state of the history.
        int demoIndex = 0;
        // Other customers' orders get a fate from the first three Fate values: Pending, Partial or
        // Complete.
        for (Order& o : orders) {
            if (o.customer == kCustomers[0].number) o.fate = demoFates[demoIndex++ % std::size(demoFates)];
            else o.fate = static_cast<Fate>(rng_.range(0, 2));
        }

        Statement header(vorn_.handle(), "INSERT INTO PediEnca (pedi, fech, clie, orig, equi, cerr) VALUES (?, ?, ?, ?, ?, ?)");
        Statement line(vorn_.handle(), "INSERT INTO PediItem (pedi, orde, prod, cant, prec) VALUES (?, ?, ?, ?, ?)");
        Statement cartLine(vorn_.handle(),
            "INSERT INTO PediItemCar (fsis, maqu, clie, orde, prod, codi, nomb, cant, prec, pedi) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Statement document(main_.handle(), "INSERT INTO DocuEnca (inte, clie, tipo) VALUES (?, ?, ?)");
        Statement documentLine(main_.handle(), "INSERT INTO DocuItem (inte, pedi, orde, prod, cant) VALUES (?, ?, ?, ?, ?)");

        // Document numbers start at 50001. Order numbers start at 1 and rise with each order, plus
        // one for the removed order.
        std::int64_t nextDocument = 50001;
        std::int64_t pedi = 0;
        bool goneOrder = false;
        for (const Order& o : orders) {
            ++pedi;
            const QString clie = code8(o.customer);
            const bool demoCustomer = o.customer == kCustomers[0].number;
            // An order of the demo customer that left the order database after it was
            // delivered: its number is never given again, only the delivery still names it.
            if (demoCustomer && o.fate == Fate::Complete && !goneOrder) {
                // This happens only for the demo customer's earliest Complete order. It writes a
                // delivery of two random lines under the current pedi and then skips that number,
                // so no PediEnca row has it.
                goneOrder = true;
                const std::int64_t delivery = nextDocument++;
                document.run({delivery, clie, std::int64_t(1)});
                for (std::int64_t orde = 1; orde <= 2; ++orde) {
                    const Product& p = products_[static_cast<size_t>(rng_.pick(std::span<const int>(orderable)) - 1)];
                    documentLine.run({delivery, pedi, orde, std::int64_t(p.id), double(rng_.range(1, 4))});
                }
                // The current order takes the next number, so the skipped one stays missing from
                // PediEnca.
                ++pedi;
            }
            // Customer 1001 gives 1001 % 3 + 1 = 3, that is "MOSTRADOR-3".
            const QString workstation = QStringLiteral("MOSTRADOR-%1").arg(o.customer % 3 + 1);
            // The cart timestamp is the order's time, in stamp's format.
            const QString fech = stamp(o.when.date(), o.when.time().hour(), o.when.time().minute(), o.when.time().second());
            header.run({pedi, fech, clie, QStringLiteral("fVorn"), workstation,
                        std::int64_t(o.fate == Fate::Closed ? 1 : 0)});

            struct Line { int orde; const Product* product; int quantity; };
            std::vector<Line> lines;
            // Two to seven draws per order. The first draw is always kept, so lines is never empty
            // and lines[0] exists for a return.
            const int count = rng_.range(2, 7);
            int orde = 0;
            for (int i = 0; i < count; ++i) {
                // A line removed from the cart leaves a gap; the demo customer's partly
                // delivered orders always have one.
                const bool gap = rng_.chance(15);
                // A gap, or the second draw of a demo Partial order, advances orde by 2. A draw
                // skipped as a duplicate still consumes its orde, which leaves another gap.
                orde += gap || (demoCustomer && o.fate == Fate::Partial && i == 1) ? 2 : 1;
                const Product& p = products_[static_cast<size_t>(rng_.pick(std::span<const int>(orderable)) - 1)];
                // A product already on the order is skipped instead of repeated.
                if (std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.product == &p; })) continue;
                lines.push_back({orde, &p, rng_.range(1, 10)});
            }
            for (const Line& l : lines) {
                line.run({pedi, std::int64_t(l.orde), std::int64_t(l.product->id), double(l.quantity), l.product->price});
                cartLine.run({fech, workstation, clie, std::int64_t(l.orde), std::int64_t(l.product->id),
                              l.product->code, l.product->name, double(l.quantity), l.product->price, pedi});
            }

            // Pending orders get no delivery document.
            if (o.fate == Fate::Pending) continue;
            const std::int64_t delivery = nextDocument++;
            document.run({delivery, clie, std::int64_t(1)});
            for (size_t i = 0; i < lines.size(); ++i) {
                const Line& l = lines[i];
                int delivered = l.quantity;
                // Partial and Closed orders deliver only even-indexed lines, each at half its
                // quantity and at least 1: 7 becomes 3, and 1 stays 1.
                if (o.fate == Fate::Partial || o.fate == Fate::Closed) {
                    if (i % 2 == 1) continue;  // not delivered yet
                    delivered = std::max(1, l.quantity / 2);
                }
                // An Exceeded order delivers two more than ordered on its first line.
                if (o.fate == Fate::Exceeded && i == 0) delivered = l.quantity + 2;
                documentLine.run({delivery, pedi, std::int64_t(l.orde), std::int64_t(l.product->id), double(delivered)});
            }
            // A counter sale on the same document, tied to no order.
            if (rng_.chance(30)) {
                const Product& p = products_[static_cast<size_t>(rng_.pick(std::span<const int>(orderable)) - 1)];
                // pedi 0 with orde 1 marks the extra line as belonging to no order.
                documentLine.run({delivery, std::int64_t(0), std::int64_t(1), std::int64_t(p.id), 1.0});
            }
            if (o.fate == Fate::Returned) {
                const std::int64_t credit = nextDocument++;
                document.run({credit, clie, std::int64_t(3)});
                // A Returned order gets a second document, of type 3, for one unit of its first
                // line.
                documentLine.run({credit, pedi, std::int64_t(lines[0].orde), std::int64_t(lines[0].product->id), 1.0});
            }
        }
    }

    // A reference, so the DemoOptions passed in must outlive the Generator.
    const DemoOptions& options_;
    Database& main_;
    Database& vorn_;
    Rng rng_;
    // Filled by products() in id order; history() indexes it with id - 1.
    std::vector<Product> products_;
};

// Deletes the database file and any -wal, -shm or -journal file beside it. A file that exists but
// cannot be removed throws, so a fresh build never opens leftovers.
void removeDatabase(const QDir& dir, const char* name) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QString::fromLatin1(suffix));
        if (QFile::exists(path) && !QFile::remove(path)) throw Failure(("cannot remove " + path).toStdString());
    }
}

}  // namespace

// Both return the schema texts that build runs on the new databases.
const char* DemoBuilder::mainSchema() { return kDemoMainSchema; }
const char* DemoBuilder::vornSchema() { return kDemoVornSchema; }

// Returns true once both databases are built. On any exception it returns false and leaves the
// message in error_, which is cleared at the start of every call.
bool DemoBuilder::build(const QString& folder) {
    error_.clear();
    try {
        QDir dir(folder);
        // mkpath(".") creates the folder and any missing parents, and succeeds if the folder
        // already exists.
        if (!dir.mkpath(QStringLiteral("."))) throw Failure(("cannot create " + folder).toStdString());
        removeDatabase(dir, kMainFile);
        removeDatabase(dir, kVornFile);
        Database main(dir.filePath(QString::fromLatin1(kMainFile)));
        Database vorn(dir.filePath(QString::fromLatin1(kVornFile)));
        // No rollback journal and no syncing while loading. A failed build leaves partial files,
        // and the next build deletes them first.
        for (Database* db : {&main, &vorn}) db->exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
        main.exec(kDemoMainSchema);
        vorn.exec(kDemoVornSchema);
        // The schemas must exist before run() inserts rows.
        Generator(options_, main, vorn).run();
        // Left in WAL mode, as every connection of the program wants it: switching needs the
        // file to itself, which several programs opening a fresh demo at once would fight for.
        // The last connection to close folds the log back into the file.
        for (Database* db : {&main, &vorn}) db->exec("ANALYZE; PRAGMA journal_mode=WAL;");
    } catch (const std::exception& e) {
        error_ = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// Writes one section per name, each pointing at the absolute demo folder. QSaveFile writes to a
// temporary file and replaces iniPath only on commit, so a failed write leaves the old file
// unchanged. Errors go to *error when error is not null.
bool writeDemoConfig(const QString& iniPath, const QString& folder, QString* error) {
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Every section the mode words choose names the demo: SQLR (no mode word), SQLR2 (i2) and
    // SQLL (sql, sqlpru; its login kind ignores user and password).
    QString text;
    // The three sections get the same lines and differ only in their names.
    for (const char* section : {"SQLR", "SQLR2", "SQLL"})
        text += QStringLiteral("[%1]\nSERVER: sqlite:%2\nBD: ZQW\nUSR: vorn\nPWD: %3\nPORT: 0\n")
                    .arg(QLatin1String(section), QDir(folder).absolutePath(), utiles().Cifra(QString()));
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}
