#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// Rewrites a statement written for SQL Server into one SQLite accepts with the same meaning.
// It works on tokens: string literals, quoted identifiers and comments are never changed.
//
//   [x]                               -> "x";  N'text' -> 'text'
//   A.dbo.X / dbo.X                   -> A.X / X;   <main database>.dbo.X -> main.X
//   SELECT TOP n ...                  -> SELECT ... LIMIT n   (at the end of that SELECT)
//   @@IDENTITY                        -> ZQW_IDENTITY(): the last identity value made on the
//                                        connection (Null when none); the session provides it
//   'text with NUL'                   -> CAST(x'<its UTF-8 bytes>' AS TEXT)
//   ISNULL(                           -> IFNULL(
//   CAST(x AS DATE)                   -> ZQW_DATE(x)   (midnight, in the stored date form)
//   CAST(x AS [N]VARCHAR|[N]CHAR ...) -> CAST(x AS TEXT) COLLATE ZQW_CI_AS
//   CONVERT([N]VARCHAR, x[, style])   -> ZQW_CONVERT(x[, style]) COLLATE ZQW_CI_AS
//   a + b                             -> a || b  where an operand is text
//   ISNULL/COALESCE (unless the fallback is a number), REPLACE, LTRIM, RTRIM, UPPER, LOWER
//   and "+" chains get COLLATE ZQW_CI_AS: on the server an expression over a text column
//   compares and sorts in that column's collation, where SQLite would use binary order.
//   DELETE X WHERE                    -> DELETE FROM X WHERE
//   INSERT [INTO] X VALUES (          -> INSERT INTO X (columns) VALUES (  when the lookup
//                                        names the columns that take values (identity left out)
class TSqlTranslator {
public:
    // Given a schema ("" for the main database) and a table, the columns an INSERT without
    // a column list fills, in order; empty when the statement is to stay as it is.
    using InsertColumns = std::function<QStringList(const QString& schema, const QString& table)>;

    explicit TSqlTranslator(QString mainDatabase = QString(), InsertColumns insertColumns = {})
        : mainDatabase_(std::move(mainDatabase)), insertColumns_(std::move(insertColumns)) {}

    QString translate(const QString& sql) const;

private:
    QString mainDatabase_;
    InsertColumns insertColumns_;
};

}  // namespace db
