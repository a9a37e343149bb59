#pragma once

#include "abmform.h"
#include "gridfiller.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// A recordset variable: OpenQ hands the recordset of a SELECT back through one.
using RecordsetRef = std::shared_ptr<Recordset>;

// The one object through which windows reach the database. It copies CadenaConexion and
// CadenaConexion2 when created, opens its connections per statement (or holds them through a
// transaction), and hands a SELECT's recordset back to the caller. Any database error inside
// it goes to GrabaError, which logs it, shows "ERROR Detectado." and ends the program.
//
// Usual use: OpenQ(rs, SQLcmd, "", 1, false, 30); read rs; CloseQ() before the next OpenQ.
// A transaction: BeginT, OpenQ..., ComitT or RollBaT (the connections stay open afterwards).
// BeginT waits for another connection's write lock up to the command time-out.
class kepData {
public:
    kepData();   // both connections created and closed
    ~kepData();  // closes whatever is open
    kepData(const kepData&) = delete;
    kepData& operator=(const kepData&) = delete;

    // Loads the rows of `sql` into the grid engine `g` (kind `tipo`, 0 free entry, 1 fixed
    // rows); `Re`, unless Null, receives them (Null when there are none). With `limite` > 0
    // and more rows, asks whether to load them all. Returns what the fill returns.
    std::int32_t grid(const QString& sql, GridFiller& g, std::int32_t tipo, Variant& Re,
                      std::int32_t limite);
    // Loads a data matrix into the grid engine; no database access.
    std::int32_t gridVNT(const Variant& vnt, GridFiller& g, std::int32_t tipo);

    // Loads the first row of `sql` into the window's controls whose Tag names a field (or a
    // "method,field"); with `Init`, those controls are cleared first. `Re`, unless Null,
    // receives all rows. Calls the window's ResCbio (with `cNew`) and PoneBoto. Works only
    // from the idle state. True when the query gave a row.
    bool ABM(const QString& sql, AbmForm& f, Variant& Re, bool Init, bool cNew);
    // The current row's value of the field named (exactly) by the control's Tag, or Null.
    Variant ValorRS(Recordset& rs, const AbmControl& ctr);

    // Runs a statement; true when it gave at least one row. The recordset is handed back
    // through `rsf` for a SELECT (not a SELECT ... INTO), a statement beginning "SHOW", or with
    // `ForzRS`; otherwise the connections are closed again (outside a transaction).
    bool OpenQ(RecordsetRef& rsf, const QString& sql, const QString& sql2 = QString(), int options = 1,
               bool ForzRS = false, std::int16_t timeOut = 30);
    void BeginT();
    void ComitT();
    void RollBaT();
    void CloseQ();

    std::int16_t tr() const { return enTr_; }
    std::int16_t Tout1() const { return static_cast<std::int16_t>(cn1_.CommandTimeout()); }
    void setTout1(std::int16_t i) { cn1_.setCommandTimeout(i); }
    std::int16_t Tout2() const { return static_cast<std::int16_t>(cn2_.CommandTimeout()); }
    void setTout2(std::int16_t i) { cn2_.setCommandTimeout(i); }

    // The connections: the order road reads the main one's provider errors for its log, and
    // tests look at their state.
    Connection& cn1() { return cn1_; }
    Connection& cn2() { return cn2_; }

private:
    // Runs fn under the member's trap (see kepdata.cpp).
    void trapped(const char* paso, const QString& sql, const std::function<void()>& fn);

    Connection cn1_;
    Connection cn2_;
    std::int16_t enTr_ = 0;  // -1 inside a transaction opened by BeginT
};

// The fill step of kepData::grid: the rows of a query (a data matrix) into the grid engine, or,
// when `filas` is Null (no rows), the grid cleared. Returns what the fill returns. It closes
// nothing, so it also serves a load inside a transaction.
std::int32_t LlenaConFilas(GridFiller& g, const Variant& filas, std::int32_t tipo);

// True when the statement is a SELECT ... INTO: the word INTO outside string literals, quoted
// names and comments.
bool isSelectInto(const QString& sql);
