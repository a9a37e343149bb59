/*
 * Holds two connections whose strings are copied when the object is built. OpenQ opens them per
 * statement and closes them again unless a recordset is handed back. BeginT sets enTr_ to -1 so
 * they stay open until ComitT or RollBaT call CloseQ, which resets enTr_ to 0. ABM runs one query
 * on the main connection and copies its first row into a form's controls. The constructor, CloseQ,
 * the transaction calls and ABM run through trapped, while OpenQ traps each of its steps
 * separately.
 */
#include "kepdata.h"

#include "ejecutasql.h"
#include "globals.h"
#include "graberror.h"
#include "sqlliterals.h"
#include "uiservices.h"

namespace {

const QString kForm = QStringLiteral("kepData");

// True when `word` stands at i as a whole word, compared without case. Letters, digits, _, @ and #
// are word characters, so INTO inside @INTO, INTOX or x_into is no match.
bool wordAt(const QString& s, qsizetype i, QLatin1String word) {
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#'; };
    if (i > 0 && isWordChar(s.at(i - 1))) return false;
    if (s.size() - i < word.size() || s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
    return i + word.size() == s.size() || !isWordChar(s.at(i + word.size()));
}

}  // namespace

// Scans once from the start, stepping over each quoted span and comment, and stops at the first
// whole word INTO outside them. Example: SELECT 'into' FROM t gives false; SELECT a INTO #t FROM b
// gives true.
bool isSelectInto(const QString& sql) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"' || c == u'[') {  // literal or quoted name: skip it
            const QChar close = c == u'[' ? QChar(u']') : c;
            for (++i; i < n; ++i) {
                if (sql.at(i) == close) {
                    // Inside a literal or double-quoted name, a doubled quote is an escaped quote
                    // and both are stepped over; a ']' always closes a bracketed name.
                    if (i + 1 < n && sql.at(i + 1) == close && close != u']') {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment runs to the end of the text; otherwise i lands on the closing
            // '/' and the loop's increment moves past it.
            i = end < 0 ? n : end + 1;
        } else if ((c == u'I' || c == u'i') && wordAt(sql, i, QLatin1String("INTO"))) {
            return true;
        }
    }
    return false;
}

// Runs fn under the member's trap (ConTrampa), with the main connection's provider errors.
void kepData::trapped(const char* paso, const QString& sql, const std::function<void()>& fn) {
    ConTrampa(kForm, QString::fromLatin1(paso), fn, sql, [this] { return cn1_.Errors(); });
}

kepData::kepData() {
    trapped("Class_Initialize", QString(), [&] {
        enTr_ = 0;
        cn1_.setConnectionString(CadenaConexion);
        cn2_.setConnectionString(CadenaConexion2);
    });
}

kepData::~kepData() {
    // Closing an open connection does not fail, so the end of the object needs no trap.
    if (cn1_.State() != adStateClosed) cn1_.Close();
    if (cn2_.State() != adStateClosed) cn2_.Close();
}

bool kepData::OpenQ(RecordsetRef& rsf, const QString& sql, const QString& sql2, int options, bool ForzRS,
                    std::int16_t timeOut) {
    // The trap here is always installed; with ModoDebug it does not log but goes on with the
    // next step.
    auto step = [&](auto&& fn) {
        try {
            fn();
        } catch (const KepError& e) {
            if (ModoDebug) return;
            // The logger rolls back the transaction before its box.
            GrabaError(kForm, QStringLiteral("OpenQ"), e, cn1_.Errors(), sql, true, Variant(true));
            throw;
        }
    };
    bool result = false;
    std::int16_t saved = 0;
    RecordsetRef rs;
    step([&] {
        // Inside a transaction BeginT has already opened the connections; outside one they are
        // opened here, skipping any whose string is blank.
        if (enTr_ == 0) {
            if (!trimSpaces(CadenaConexion).isEmpty()) cn1_.Open();
            if (!trimSpaces(CadenaConexion2).isEmpty()) cn2_.Open();
        }
    });
    step([&] {
        // The caller's time-out lasts for this call only: the last step restores the value saved
        // here, and with ModoDebug it does so even after a failed statement.
        saved = static_cast<std::int16_t>(cn1_.CommandTimeout());
        cn1_.setCommandTimeout(timeOut);
    });
    step([&] {
        rs = std::make_shared<Recordset>();
        const bool keyset = enTr_ != 0;
        result = EjecutaSQL(*rs, sql, cn1_, sql2, &cn2_, options, keyset ? adOpenKeyset : adOpenForwardOnly,
                            keyset ? adLockOptimistic : adLockReadOnly, ForzRS);
    });
    step([&] {
        // The first four characters of the trimmed statement, in capitals. For example, '  select
        // * from t' gives SELE and its recordset is handed back, while 'UPDATE t ...' gives UPDA
        // and closes the connections outside a transaction. When nothing is handed back, rsf keeps
        // what it held.
        const QString k = trimSpaces(trimSpaces(sql).left(4).toUpper());
        // Only a real SELECT ... INTO keeps its recordset; words inside literals do not count.
        if ((k == u"SELE" && !isSelectInto(sql)) || ForzRS || k == u"SHOW")
            rsf = rs;
        else if (enTr_ == 0)
            CloseQ();
    });
    step([&] { cn1_.setCommandTimeout(saved); });
    return result;
}

// Closes only outside a transaction but always resets enTr_, so ComitT and RollBaT leave the
// transaction state with the connections still open.
void kepData::CloseQ() {
    trapped("CloseQ", QString(), [&] {
        if (enTr_ == 0) {
            if (cn1_.State() != adStateClosed) cn1_.Close();
            if (cn2_.State() != adStateClosed) cn2_.Close();
        }
        enTr_ = 0;
    });
}

void kepData::BeginT() {
    trapped("BeginT", QString(), [&] {
        enTr_ = -1;
        if (cn1_.State() != adStateOpen) cn1_.Open();
        if (!CadenaConexion2.isEmpty() && cn2_.State() != adStateOpen) cn2_.Open();
        // Its statements write: the transaction waits for another's write lock as a single
        // statement does, instead of failing at its first write.
        cn1_.setTransactionWrites(true);
        cn2_.setTransactionWrites(true);
        cn1_.BeginTrans();
        if (!CadenaConexion2.isEmpty()) cn2_.BeginTrans();
    });
}

void kepData::ComitT() {
    trapped("ComitT", QString(), [&] {
        cn1_.CommitTrans();
        if (!CadenaConexion2.isEmpty()) cn2_.CommitTrans();
        CloseQ();
    });
}

void kepData::RollBaT() {
    trapped("RollBaT", QString(), [&] {
        cn1_.RollbackTrans();
        if (!CadenaConexion2.isEmpty()) cn2_.RollbackTrans();
        CloseQ();
    });
}

// Walks every field and keeps the last one whose name equals the Tag exactly, case included; Null
// when none matches.
Variant kepData::ValorRS(Recordset& rs, const AbmControl& ctr) {
    Variant v = Variant::null();
    const QString tag = ctr.Tag();
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const Field f = rs.Fields(i);
        if (f.Name() == tag) v = f.Value();
    }
    return v;
}

bool kepData::ABM(const QString& sql, AbmForm& f, Variant& Re, bool Init, bool cNew) {
    bool result = false;
    trapped("ABM", sql, [&] {
        ui().setBusy(true);
        cn1_.Open();
        auto rs = std::make_shared<Recordset>();
        result = EjecutaSQL(*rs, sql, cn1_, QString(), nullptr, adCmdText, adOpenForwardOnly, adLockReadOnly, true);
        if (result) {
            // Only a non-Null Re receives the matrix of all rows; MoveFirst then returns the
            // cursor to the first row that the controls read.
            if (!Re.isNull()) {
                Re = Variant(rs->GetRows());
                rs->MoveFirst();
            }
            const QString upper = sql.toUpper();
            // p is one past the start of the last FROM, so sql.left(p) is the select list plus
            // that F. Example: 'SELECT nomb, dire FROM clie' gives p = 19. With no FROM, p is 0
            // and only a '*' lets controls through.
            const qsizetype p = upper.lastIndexOf(QLatin1String("FROM")) + 1;  // 0 when none
            for (AbmControl* c : f.abmControls()) {
                const QString tag = c->Tag();
                if (trimSpaces(tag).isEmpty()) continue;
                // For a 'method,field' tag, the form method named before the comma receives the
                // field's value as text. Its result goes to setValue for a control named ch...,
                // and to setV otherwise; the type rules below are skipped.
                const qsizetype comma = tag.indexOf(u',');
                if (comma >= 0) {
                    const QString proc = tag.left(comma);
                    const QString field = trimSpaces(tag.mid(comma + 1));
                    const Variant shown = f.callMethod(proc, rs->Fields(field).Value().toString());
                    if (c->Name().startsWith(QLatin1String("ch")))
                        c->setValue(shown);
                    else
                        c->setV(shown);
                    continue;
                }
                // A plain tag passes when it appears, case-sensitively, anywhere in the select
                // list text (even inside a longer name), or when the statement contains '*'.
                if (!sql.left(p).contains(tag) && !sql.contains(u'*')) continue;
                const QString type = c->TypeName().toLower();
                const bool kep = type.left(3) == u"kep";
                const bool caption = type == u"label" || type == u"frame";
                const bool value = type == u"checkbox" || type == u"optionbutton";
                const bool richText = type == u"richtextbox";
                if (Init) {
                    if (kep)
                        c->Init();
                    else if (caption)
                        c->setCaption(QString());
                    else if (value)
                        c->setValue(Variant(0));
                    else if (richText)
                        c->setText(QString());
                }
                const Variant v = ValorRS(*rs, *c);
                if (v.isNull()) continue;
                if (kep) {
                    // A dth... control given a non-date value keeps only the first 8 characters of
                    // its text; for example, 123456789 becomes 12345678.
                    if (c->Name().startsWith(QLatin1String("dth")) && !v.isDate())
                        c->setV(Variant(v.toString().left(8)));
                    else
                        c->setV(v);
                } else if (caption) {
                    c->setCaption(v.toString());
                } else if (value) {
                    c->setValue(ValNum(v, true));
                } else if (richText) {
                    c->setText(v.toString());
                }
            }
        }
        CloseQ();
        if (cNew) f.ResCbio();
        f.PoneBoto();
        rs.reset();
        ui().setBusy(false);
    });
    return result;
}
