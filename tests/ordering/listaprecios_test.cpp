// The CSV price list: the file byte for byte, the save dialog's answers, files that cannot be
// written, the customer's input during an export and the separator kept in the registry.

#include "ventanafixture.h"
#include "archivos.h"
#include "carpetaquerechaza.h"
#include "discoquefalla.h"
#include "permisos.h"
#include "registro.h"
#include "teclas.h"

#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mount.h>
#endif

namespace {

QByteArray esperado(bool coma, bool marca) {
    return leeArchivo(QStringLiteral(ZQW_LISTAS_DIR "/coma%1_marca%2.csv").arg(coma ? 1 : 0).arg(marca ? 1 : 0));
}

// Where the registry lives between tests: never the user's own.
QString carpetaRegistroComun() {
    static QTemporaryDir dir;
    return dir.path();
}

// Seven listed products (the demo catalogue is taken off the list): accents and a euro sign,
// "," ";" and CR LF in names, a lone CR and LF, an empty code, a Null name, prices to be cut, a
// price just below the cent as a double (2230.99, never 2230.98), and products with no car
// make, two and three (one of them in lower case).
class ListaPrecios : public VentanaPrincipal {
protected:
    void SetUp() override {
        VentanaPrincipal::SetUp();
        QSettings::setPath(registro::settingsFormat(), QSettings::UserScope, registroDir.path());
        demo.exec(QString::fromUtf16(
            u"UPDATE Productos SET list=0;"
            u"INSERT INTO MarcasAutomoviles (amar,nomb) VALUES (9001,'Zastava'),(9002,'alfa romeo'),"
            u"(9003,'FORD'),(9004,'RENAULT');"
            u"INSERT INTO Productos (prod,codi,nomb,prec,acti,list) VALUES"
            u" (900001,'AB-100','FILTRO, ACEITE',1234.5,1,1),"
            u" (900002,'CD 7','BOMBA AGUA',980,1,1),"
            u" (900003,'ÑU-3','JUNTA; TAPA \"ÁÉ\" ñandú' || char(13,10) || '€2',12.345,1,1),"
            u" (900004,'','SIN CÓDIGO',7.1,1,1),"
            u" (900005,'EF-9',NULL,0.5,1,1),"
            u" (900006,'GH-1','A' || char(13) || 'B' || char(10) || 'C',100.999,1,1),"
            u" (900009,'IJ-2','BUJÍA',2230.99,1,1),"
            u" (900007,'ZZ-1','NO LISTADO',5,1,0),"
            u" (900008,'ZZ-2','SIN PRECIO',0,1,1);"
            u"INSERT INTO ProdMarca (prod,amar) VALUES (900001,9003),(900001,9004),"
            u"(900003,9001),(900003,9002),(900003,9003);"));
    }
    void TearDown() override {
        VentanaPrincipal::TearDown();
        QSettings::setPath(registro::settingsFormat(), QSettings::UserScope, carpetaRegistroComun());
    }

    // Runs the export as the button does, answering the dialog with `nombre` (empty: cancel).
    void exporta(const QString& nombre) {
        if (!nombre.isEmpty()) ui.saveNames.push_back(nombre);
        f->cmdE->click();
    }

    QTemporaryDir registroDir;
    QTemporaryDir salida;
};

TEST_F(ListaPrecios, FileIsByteExactForEachSeparatorAndCarMakeChoice) {
    abre();
    // A row limit of one: the list in the grid is cut, the price list is not.
    f->txtR->setV(Variant("1"));
    f->cmdAB_Click();
    ASSERT_EQ(filas(), 1);
    QString anterior;
    for (const bool coma : {false, true}) {
        for (const bool marca : {false, true}) {
            SCOPED_TRACE(QStringLiteral("coma %1 marca %2").arg(coma).arg(marca).toStdString());
            f->chkC->setChecked(coma);
            f->chkD->setChecked(marca);
            ui.boxes.clear();
            ui.saveDialogs.clear();
            const QString archivo = salida.filePath(QStringLiteral("lista %1%2.csv").arg(coma).arg(marca));
            exporta(archivo);
            ASSERT_EQ(ui.saveDialogs.size(), 1);
            EXPECT_EQ(ui.saveDialogs[0].fileName, anterior);  // the dialog offers the last name
            anterior = archivo;
            EXPECT_EQ(ui.saveDialogs[0].defaultSuffix, "csv");
            EXPECT_EQ(ui.saveDialogs[0].filter, ".csv (*.csv)");
            EXPECT_EQ(leeArchivo(archivo), esperado(coma, marca));
            ASSERT_EQ(ui.boxes.size(), 1);
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
            EXPECT_EQ(ui.boxes[0].title, "Corroborar");
            EXPECT_EQ(ui.boxes[0].text, QString::fromUtf16(u"Generación Concluida"));
            EXPECT_TRUE(f->cmdE->isEnabled());
        }
    }
    // The statement, as the server receives it.
    EXPECT_EQ(SQLcmd, QString::fromUtf16(
                          u"SELECT prod,codi,nomb,prec,pmar,amar FROM (\r\n"
                          u"SELECT p.prod,p.codi,REPLACE(REPLACE(p.nomb,',',' '),';',' ') nomb,"
                          u"p.prec,ISNULL(m.nomb,'') pmar,\r\n"
                          u"ISNULL(a.nomb,'') amar\r\n"
                          u"FROM Productos p\r\n"
                          u"LEFT JOIN MarcasProductos m ON p.pmar=m.pmar\r\n"
                          u"LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod\r\n"
                          u"LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar\r\n"
                          u"LEFT JOIN Rubros AS r ON p.rubr=r.rubr\r\n"
                          u" Where ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1\r\n"
                          u") t\r\n"
                          u"GROUP BY prod,codi,nomb,prec,pmar,amar\r\n"
                          u"ORDER BY \r\n"
                          u"amar,\r\n"
                          u"codi,prod\r\n"));
    EXPECT_EQ(ui.ended, 0);
}

// The price text: the number's usual text (15 significant digits) cut after two decimals.
TEST_F(ListaPrecios, PricesAreCutNotRounded) {
    abre();
    struct Caso {
        double k;
        const char* coma;
    };
    for (const Caso& c : {Caso{12.345, "12.34"}, Caso{1234.5, "1234.5"}, Caso{980, "980.00"},
                          Caso{0, "0.00"}, Caso{-0.0, "0.00"}, Caso{12.005, "12.00"},
                          Caso{2230.99, "2230.99"},
                          Caso{-7.999, "-7.99"}, Caso{0.0001, "0.00"}, Caso{99999999999.99, "99999999999.99"}}) {
        f->chkC->setChecked(true);
        EXPECT_EQ(f->FormatImporte(c.k), c.coma) << c.k;
        f->chkC->setChecked(false);
        EXPECT_EQ(f->FormatImporte(c.k), QString(c.coma).replace('.', ',')) << c.k;
    }
    // Every kind of value against the rule applied to the general conversion.
    f->chkC->setChecked(true);
    auto regla = [](double k) {
        QString s = numberText(k);
        const qsizetype p = s.indexOf(u'.');
        return p >= 0 ? s.left(p + 3) : s + ".00";
    };
    std::vector<double> valores;
    for (qint64 u = -3000000; u <= 3000000; u += 37) valores.push_back(static_cast<double>(u) / 10000.0);
    for (double d : {1e11, 123456789012.5, 0.1 + 0.2, 1.0 / 3.0, 1e-7, 2.5e15, 1e300})
        valores.insert(valores.end(), {d, -d});
    for (double k : valores) ASSERT_EQ(f->FormatImporte(k), regla(k)) << k;
}

TEST_F(ListaPrecios, TheSearchFieldsFilterTheList) {
    abre();
    teclea(f->txtBus[2]->editor(), "renault");
    f->chkD->setChecked(true);
    const QString archivo = salida.filePath("renault.csv");
    exporta(archivo);
    EXPECT_EQ(leeArchivo(archivo), QByteArray("C\xF3" "digo;Nombre;Precio;Marca\r\n"
                                       "AB-100;FILTRO  ACEITE;1234,5;RENAULT\r\n"));
}

TEST_F(ListaPrecios, NoMatchSaysSoAndAsksForNoFile) {
    abre();
    teclea(f->txtBus[0]->editor(), "QQQQ");
    exporta(salida.filePath("nada.csv"));
    EXPECT_TRUE(ui.saveDialogs.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, appTitle());
    EXPECT_EQ(ui.boxes[0].text, "No hay datos para listar");
    EXPECT_FALSE(QFile::exists(salida.filePath("nada.csv")));
    EXPECT_TRUE(f->cmdE->isEnabled());
}

TEST_F(ListaPrecios, CancelEndsTheExportSilently) {
    abre();
    const QString antes = QDir::currentPath();
    exporta(QString());
    EXPECT_EQ(ui.saveDialogs.size(), 1);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(QDir(salida.path()).isEmpty());
    EXPECT_TRUE(f->cmdE->isEnabled());
    EXPECT_EQ(QDir::currentPath(), antes);
    // The next export works as ever.
    exporta(salida.filePath("luego.csv"));
    EXPECT_EQ(leeArchivo(salida.filePath("luego.csv")), esperado(false, false));
}

// Each failure is named in Spanish for what it is: a folder by that name, a missing folder, a
// disk that refuses the list at the flush (whatever code the system gives, but for a full disk
// or quota), a full disk, a folder that takes no new files, a folder behind one the customer may
// not open, a read-only file, a file another program holds, a folder that exists where the
// system answers "no such file".
TEST_F(ListaPrecios, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    abre();
    const QString carpeta = salida.filePath("carpeta.csv");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString previo = salida.filePath("previo.csv");
    ASSERT_TRUE(escribeArchivo(previo, "ANTERIOR\r\n"));
    struct Caso {
        QString nombre;
        bool discoLleno;
        QString motivo;
        int flushRechazado = 0;  // the system's code when the disk refuses the list at the flush
        int escrituraRechazada = 0;  // the same when the system refuses the list's write
    };
    std::vector<Caso> casos{{carpeta, false, QStringLiteral("Ya existe una carpeta con ese nombre.")},
                            {salida.filePath("no/existe/x.csv"), false, QStringLiteral("La carpeta no existe.")},
                            // A folder named under a file.
                            {previo + "/sub/x.csv", false, QStringLiteral("La carpeta no existe.")},
                            {previo, false, QString::fromUtf16(u"Falló la escritura en el disco."), EIO},
                            {previo, false, QString::fromUtf16(u"Falló la escritura en el disco."), EBADF},
                            // A full disk or quota seen only at the flush (a full network share).
                            {previo, false, QString::fromUtf16(u"El disco está lleno."), ENOSPC}};
#ifdef EDQUOT
    casos.push_back({previo, false, QString::fromUtf16(u"El disco está lleno."), EDQUOT});
#endif
#ifdef __linux__
    // A full disk or quota seen at the write itself.
    casos.push_back({previo, false, QString::fromUtf16(u"El disco está lleno."), 0, ENOSPC});
#ifdef EDQUOT
    casos.push_back({previo, false, QString::fromUtf16(u"El disco está lleno."), 0, EDQUOT});
#endif
#endif
#ifndef _WIN32
    casos.push_back({previo, true, QString::fromUtf16(u"El disco está lleno.")});
    // A folder that exists where the system answers "no such file" for the new file (a link to
    // a file in a missing folder): not a missing folder, the general reason in the system's words.
    const QString conEnlace = salida.filePath("enlace");
    ASSERT_TRUE(QDir().mkpath(conEnlace));
    ASSERT_TRUE(QFile::link(conEnlace + "/falta/lista.csv", conEnlace + "/lista.csv"));
    casos.push_back({conEnlace + "/lista.csv", false, QStringLiteral("No se pudo crear el archivo. (")});
    // A folder without write permission holding a read-only file and a program that runs.
    const QString cerrada = salida.filePath("cerrada");
    ASSERT_TRUE(QDir().mkpath(cerrada));
    const QString soloLectura = cerrada + "/solo.csv";
    ASSERT_TRUE(escribeArchivo(soloLectura, "ANTERIOR\r\n"));
    QFile::setPermissions(soloLectura, QFileDevice::ReadOwner);
    const QString ocupado = cerrada + "/ocupado.csv";
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), ocupado));
    QProcess programa;
    programa.start(ocupado, {QStringLiteral("60")});
    QFile::setPermissions(cerrada, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Another user's file in a folder where anyone may add files but remove only their own
    // (sticky, as /tmp): the list is written beside it and the replacement is refused, as it
    // is on Windows when another program holds the file open.
    const QString pegajosa = salida.filePath("pegajosa");
    ASSERT_TRUE(QDir().mkpath(pegajosa));
    const QString ajeno = pegajosa + "/ajeno.csv";
    ASSERT_TRUE(escribeArchivo(ajeno, "ANTERIOR\r\n"));
    ::chmod(QFile::encodeName(pegajosa).constData(), 01777);
    const uid_t otro = 65534;  // nobody
    const bool deOtro = ::chown(QFile::encodeName(ajeno).constData(), otro, otro) == 0 &&
                        ::chown(QFile::encodeName(pegajosa).constData(), otro, otro) == 0;
    // A folder behind one the customer may not open: a matter of permission, not a missing folder.
    const QString cerrojo = salida.filePath("cerrojo");
    ASSERT_TRUE(QDir().mkpath(cerrojo + "/dentro"));
    QFile::setPermissions(cerrojo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The superuser's rights to pass over permissions are left aside meanwhile.
    const PermisosComunes permisos;
    if (permisos.validos()) {
        casos.push_back({cerrada + "/x.csv", false, QStringLiteral("No tiene permiso para crear archivos en esa carpeta.")});
        casos.push_back({cerrojo + "/dentro/x.csv", false,
                         QStringLiteral("No tiene permiso para crear archivos en esa carpeta.")});
        casos.push_back({soloLectura, false, QStringLiteral("No tiene permiso para modificar ese archivo")});
    }
    // A program that runs cannot be written over (where the system says so); it is written
    // straight, in place, only when the folder refuses the new file.
    if (permisos.validos() && programa.waitForStarted()) {
        const int fd = ::open(QFile::encodeName(ocupado).constData(), O_WRONLY);
        if (fd < 0 && errno == ETXTBSY)
            casos.push_back({ocupado, false, QString::fromUtf16(u"El archivo está abierto en otro programa")});
        if (fd >= 0) ::close(fd);
    }
    if (permisos.validos() && deOtro)
        casos.push_back({ajeno, false, QString::fromUtf16(u"El archivo está abierto en otro programa o bloqueado: "
                                                          u"ciérrelo y vuelva a intentarlo.")});
#endif
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nombre.toStdString() << ", flush " << c.flushRechazado << ", write "
                                        << c.escrituraRechazada);
        ui.boxes.clear();
        const DiscoQueFalla disco(c.flushRechazado != 0 ? 1 : 0, 0, c.flushRechazado);
#ifdef __linux__
        std::optional<CarpetaQueRechaza> sistema;
        if (c.escrituraRechazada != 0) sistema.emplace(salida.path(), c.escrituraRechazada);
#endif
#ifndef _WIN32
        // A full disk: every write beyond the first bytes of a file fails.
        rlimit antes{};
        getrlimit(RLIMIT_FSIZE, &antes);
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        if (c.discoLleno) {
            rlimit poco = antes;
            poco.rlim_cur = 40;
            setrlimit(RLIMIT_FSIZE, &poco);
        }
        exporta(c.nombre);
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
#else
        exporta(c.nombre);
#endif

        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
        EXPECT_TRUE(ui.boxes[0].text.startsWith(QString::fromUtf16(u"No se generó la lista de precios")));
        EXPECT_TRUE(ui.boxes[0].text.contains(QDir::toNativeSeparators(c.nombre)));
        // The reason, after the file's name and an empty line.
        EXPECT_TRUE(ui.boxes[0].text.section(QStringLiteral("\r\n\r\n"), 1).startsWith(c.motivo))
            << ui.boxes[0].text.toStdString();
        EXPECT_TRUE(f->cmdE->isEnabled());
        EXPECT_EQ(ui.ended, 0);
#ifdef __linux__
        // The write was refused indeed: the C library's own did not take it.
        if (sistema) {
            EXPECT_GT(sistema->rechazadas(), 0);
        }
#endif
    }
#ifndef _WIN32
    programa.kill();
    programa.waitForFinished();
    QFile::setPermissions(cerrada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(cerrojo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QDir(cerrojo + "/dentro").isEmpty());
    EXPECT_EQ(leeArchivo(soloLectura), QByteArray("ANTERIOR\r\n"));
    EXPECT_EQ(leeArchivo(ajeno), QByteArray("ANTERIOR\r\n"));
#endif
    EXPECT_TRUE(QFileInfo(carpeta).isDir());
    EXPECT_EQ(leeArchivo(previo), QByteArray("ANTERIOR\r\n"));
    // No temporary file is left beside them.
    EXPECT_EQ(QDir(salida.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"previo.csv"});
#ifndef _WIN32
    EXPECT_EQ(QDir(cerrada).entryList(QDir::Files | QDir::Hidden), (QStringList{"ocupado.csv", "solo.csv"}));
    EXPECT_EQ(QDir(pegajosa).entryList(QDir::Files | QDir::Hidden), QStringList{"ajeno.csv"});
#endif
}

#ifndef _WIN32
// A folder that takes no new files, holding a file the customer may write: the list is
// written straight into that file.
TEST_F(ListaPrecios, AReadOnlyFolderWithAWritableFileGetsTheListInPlace) {
    abre();
    const QString cerrada = salida.filePath("cerrada");
    ASSERT_TRUE(QDir().mkpath(cerrada));
    const QString lista = cerrada + "/lista.csv";
    ASSERT_TRUE(escribeArchivo(lista, "ANTERIOR, MUCHO MAS LARGO QUE LA LISTA NUEVA\r\n" + QByteArray(4096, 'x')));
    QFile::setPermissions(cerrada, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        const PermisosComunes permisos;
        EXPECT_FALSE(permisos.validos() && QFile(cerrada + "/otro.csv").open(QIODevice::WriteOnly));
        exporta(lista);
    }
    QFile::setPermissions(cerrada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, QString::fromUtf16(u"Generación Concluida"));
    EXPECT_EQ(leeArchivo(lista), esperado(false, false));
    EXPECT_EQ(QDir(cerrada).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.csv"});
}

// The same folder on a full disk, or on a disk that refuses the flush (a failing disk, a
// network share): a list that does not get there leaves the old one byte for byte as it was,
// whether the new list is longer or shorter than the old, and when the disk refuses putting
// the old one back too the box says so; a list that fits is written. The disk is full past a
// limit on the file's size and, where the system lets the test make one, it is a small disk of
// its own with no room left.
TEST_F(ListaPrecios, AListThatDoesNotFitInPlaceLeavesTheOldOneAsItWas) {
    demo.exec("UPDATE Productos SET list=1");  // the demo catalogue: a list of many pages
    abre();
    exporta(salida.filePath("nueva.csv"));
    const QByteArray nueva = leeArchivo(salida.filePath("nueva.csv"));
    const qint64 m = nueva.size();
    ASSERT_GT(m, 3 * 4096);
    if (!PermisosComunes().validos()) GTEST_SKIP() << "no folder here refuses new files";
    struct Caso {
        const char* que;
        qint64 largoViejo;
        rlim_t limite;  // 0: none
        bool discoChico;
        int flushRechazado;  // the one flush the disk refuses (0: none)
        const char16_t* motivo;  // nullptr: the list fits
        bool restitucionRechazada = false;  // the flushes after it are refused too
    };
    const char16_t* lleno = u"El disco está lleno.";
    const char16_t* falla = u"Falló la escritura en el disco.";
    const char16_t* noRestituida = u"Falló la escritura en el disco y la lista anterior no se pudo restituir completa.";
    const std::vector<Caso> casos{
        {"longer list, full beyond the old end", m / 2, static_cast<rlim_t>(3 * m / 4), false, 0, lleno},
        {"shorter list, full within it", 2 * m, static_cast<rlim_t>(m / 2), false, 0, lleno},
        {"shorter list, full beyond it", 2 * m, static_cast<rlim_t>(3 * m / 2), false, 0, nullptr},
        {"longer list, small disk", m / 2, 0, true, 0, lleno},
        {"longer list, flush refused", m / 2, 0, false, 1, falla},
        {"shorter list, flush refused", 10 * m, 0, false, 1, falla},
        {"shorter list, flush refused once it is cut", 10 * m, 0, false, 2, falla},
        // The old list cannot be put back whole: the disk refuses its flush too, or it is full
        // before the old list's end once the file was cut to the new one.
        {"shorter list, flush refused from then on", 10 * m, 0, false, 1, noRestituida, true},
        {"longer list, flush refused from then on", m / 2, 0, false, 1, noRestituida, true},
        {"shorter list, flush refused once it is cut, full before the old end", 10 * m,
         static_cast<rlim_t>(5 * m), false, 2, noRestituida},
    };
    // A disk of 64 KB of its own, when the system lets the test make one.
    const QString chico = salida.filePath("chico");
    ASSERT_TRUE(QDir().mkpath(chico));
#ifdef __linux__
    const bool montado = ::mount("tmpfs", QFile::encodeName(chico).constData(), "tmpfs", 0, "size=64k") == 0;
    const auto desmonta = qScopeGuard([&] {
        if (montado) ::umount2(QFile::encodeName(chico).constData(), MNT_DETACH);
    });
#else
    const bool montado = false;
#endif
    for (const Caso& c : casos) {
        if (c.discoChico && !montado) continue;
        SCOPED_TRACE(c.que);
        ui.boxes.clear();
        const QString cerrada = (c.discoChico ? chico : salida.path()) + "/cerrada";
        ASSERT_TRUE(QDir().mkpath(cerrada));
        const QString lista = cerrada + "/lista.csv";
        QByteArray vieja;
        while (vieja.size() < c.largoViejo) vieja += "LISTA ANTERIOR;" + QByteArray::number(vieja.size()) + "\r\n";
        vieja.truncate(c.largoViejo);
        ASSERT_TRUE(escribeArchivo(lista, vieja));
        if (c.discoChico) {
            // What room is left goes to another file.
            QFile relleno(chico + "/relleno");
            ASSERT_TRUE(relleno.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (relleno.write(QByteArray(4096, 'r')) > 0) {
            }
        }
        QFile::setPermissions(cerrada, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        {
            const PermisosComunes permisos;
            ASSERT_TRUE(permisos.validos());
            rlimit antes{};
            getrlimit(RLIMIT_FSIZE, &antes);
            const auto senal = std::signal(SIGXFSZ, SIG_IGN);
            if (c.limite != 0) {
                rlimit poco = antes;
                poco.rlim_cur = c.limite;
                setrlimit(RLIMIT_FSIZE, &poco);
            }
            const DiscoQueFalla disco(c.flushRechazado, c.restitucionRechazada ? 0 : c.flushRechazado);
            exporta(lista);
            setrlimit(RLIMIT_FSIZE, &antes);
            std::signal(SIGXFSZ, senal);
        }
        QFile::setPermissions(cerrada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_EQ(ui.boxes.size(), 1);
        if (!c.motivo) {
            EXPECT_EQ(ui.boxes[0].text, QString::fromUtf16(u"Generación Concluida"));
            EXPECT_EQ(leeArchivo(lista), nueva);
        } else {
            EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
            EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("\r\n\r\n") + QString::fromUtf16(c.motivo)))
                << ui.boxes[0].text.toStdString();
            const QByteArray queda = leeArchivo(lista);
            if (c.motivo != noRestituida) {
                EXPECT_TRUE(queda == vieja) << "the old list changed: " << vieja.size() << " bytes became "
                                            << queda.size() << ", starting " << queda.left(40).toStdString();
            }
        }
        EXPECT_EQ(QDir(cerrada).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.csv"});
        EXPECT_TRUE(f->cmdE->isEnabled());
        EXPECT_TRUE(QDir(cerrada).removeRecursively());
        QFile::remove(chico + "/relleno");
    }
}
#endif

TEST_F(ListaPrecios, TheCustomersInputWaitsUntilTheExportIsOver) {
    abre();
    int pumps = 0;
    QString textoDurante;
    bool marcaDurante = true;
    ui.onPump = [&] {
        if (++pumps != 2) return;
        // Typed, clicked and pressed again in the middle of the export.
        teclea(f->txtBus[1]->editor(), "BOMBA");
        clic(f->chkD);
        clic(f->cmdE);
        QApplication::processEvents();
        textoDurante = f->txtBus[1]->Text();
        marcaDurante = f->chkD->isChecked();
    };
    exporta(salida.filePath("a.csv"));
    ui.onPump = nullptr;
    EXPECT_GE(pumps, 6);  // one per line
    EXPECT_EQ(textoDurante, "");
    EXPECT_FALSE(marcaDurante);
    EXPECT_EQ(leeArchivo(salida.filePath("a.csv")), esperado(false, false));
    vacia();
    // Then it arrives, all but the press of the export button, which was disabled.
    EXPECT_EQ(f->txtBus[1]->Text(), "BOMBA");
    EXPECT_TRUE(f->chkD->isChecked());
    EXPECT_EQ(ui.saveDialogs.size(), 1);
    EXPECT_EQ(lblCant(), "1/1");
}

TEST_F(ListaPrecios, TheSeparatorChoiceSurvivesARestart) {
    abre();
    EXPECT_FALSE(f->chkC->isChecked());  // nothing stored yet
    f->chkC->click();
    EXPECT_EQ(LeeRegistro(registro::kCurrentUser, QString::fromUtf16(registro::kKeyZqw), "ListC",
                          registro::kNumber, Variant("0")),
              Variant(1));
    f->close();
    f = std::make_unique<fVorn>();
    f->msClie = cliente;
    abre();
    EXPECT_TRUE(f->chkC->isChecked());
    EXPECT_FALSE(f->chkD->isChecked());  // never remembered
    f->chkC->click();
    f->close();
    f = std::make_unique<fVorn>();
    abre();
    EXPECT_FALSE(f->chkC->isChecked());
}

}  // namespace
