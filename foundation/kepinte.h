#pragma once

#include <cstdint>
#include <memory>

class Connection;
class Recordset;

// Hands out the numbers of one internal series kept in table Interno of the main database:
// per table code a counter row (tipo 1, the next number) and the numbers given back
// (tipo 0), which are handed out again, lowest first, before the counter advances.
//
// Use: CreaInterno(table code); Numero(); once the number is stored, Usado = true. When the
// object ends with Usado still false, the number drawn goes back to the table.
//
// Each draw is one repeatable-read transaction on a connection of its own, so that several
// workstations can draw from one series at once. A draw that fails ends the program after a
// plain box with the error; one that fails with an integrity violation (another workstation
// made the counter first) is repeated a few times before it fails.
class kepInte {
public:
    kepInte();
    ~kepInte();  // gives back a number drawn and not used
    kepInte(const kepInte&) = delete;
    kepInte& operator=(const kepInte&) = delete;

    std::int16_t TablaI = 0;  // the table code
    bool Usado = false;       // the caller has stored the number drawn

    // Draws the next number of the series (a later draw replaces the earlier one, which is
    // not given back).
    std::int32_t Numero();
    // Sets the table code.
    void CreaInterno(std::int16_t Tabla);
    // Moves the series to a known point: numbers given back below n are dropped, the counter
    // goes to n + 1, and n becomes the number drawn. Errors go to the caller; an n the counter
    // cannot pass (2147483647) raises Overflow before anything changes.
    void FixProx(std::int32_t n);

private:
    std::unique_ptr<Connection> cn_;
    std::unique_ptr<Recordset> rs_;
    std::int32_t numero_ = -1;  // the number drawn; -1 when none
};
