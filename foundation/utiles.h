#pragma once

#include <QList>
#include <QString>
#include <algorithm>
#include <initializer_list>

// The process-wide utility object: computer name, the stored form of secrets, the largest of
// some numbers, numeric display patterns and one cell text of the grid engine.
class Utiles {
public:
    // This computer's name: on Windows its computer name (NetBIOS, upper case), elsewhere its
    // host name; the same on every start (cart lines are found again by it).
    QString NombrePC() const;

    // Stored form of a secret, and its inverse: Descifra(Cifra(x)) == x for any text.
    // This is obfuscation, not encryption: it keeps a password from being read at a glance
    // in the registry, the configuration file or the database, but anyone with this source
    // can reverse it. The form is "Z" followed by upper-case hex pairs (printable ASCII, no
    // quote); Descifra returns any other text unchanged, so a plain value still works.
    QString Cifra(const QString& texto) const;
    QString Descifra(const QString& texto) const;

    // The largest of the values (a value-initialised T for none).
    template <typename T>
    T Maximo(std::initializer_list<T> valores) const {
        return valores.size() == 0 ? T{} : std::max(valores);
    }
    template <typename T>
    T Maximo(const QList<T>& valores) const {
        return valores.isEmpty() ? T{} : *std::max_element(valores.begin(), valores.end());
    }

    // Display pattern for Formato, chosen by a size written digits.decimals: 8 and 12 give
    // "#,##0" (whole numbers), 12.2 gives "#,##0.00".
    QString Mascara(float tamano) const;

    // A field's text fitted to one grid cell: line breaks and tabs become blanks.
    QString TextoCelda(const QString& texto) const;
};

// The one utility object, created on first use.
Utiles& utiles();
