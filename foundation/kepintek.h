#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class Connection;
class Recordset;

// Hands out internal sequence numbers as kepInte does, one series per table code and key
// text, kept in table InternoK (counter rows tipo 1, numbers given back tipo 0).
//
// Use: CreaInterno(table code); Numero(key); once the number is stored, Usado = true. When
// the object ends with Usado still false, the number drawn goes back to the table under the
// key of the last draw (ClaveU).
//
// Each draw is one repeatable-read transaction. A draw that fails ends the program after a
// plain box with the error, titled with its number; one that fails with the provider's
// unspecified failure (chosen to end a deadlock with another workstation) is repeated a few
// times before it fails.
class kepInteK {
public:
    kepInteK();
    ~kepInteK();  // gives back a number drawn and not used
    kepInteK(const kepInteK&) = delete;
    kepInteK& operator=(const kepInteK&) = delete;

    std::int16_t TablaI = 0;  // the table code
    bool Usado = false;       // the caller has stored the number drawn
    QString ClaveU;           // the key of the last draw

    // Draws the next number of the series of the key `Clave` (a later draw replaces the
    // earlier one, which is not given back).
    std::int32_t Numero(const QString& Clave);
    // Sets the table code.
    void CreaInterno(std::int16_t Tabla);

private:
    std::unique_ptr<Connection> cn_;
    std::unique_ptr<Recordset> rs_;
    std::int32_t numero_ = -1;  // the number drawn; -1 when none
};
