#include "db/tsqltranslator.h"

#include <QHash>

#include <vector>

namespace db {
namespace {

enum class Kind { Space, Comment, String, Ident, QuotedIdent, Number, Punct };

struct Token {
    Kind kind;
    QString text;    // as written out
    QString name;    // identifiers: the name without quotes
    int depth = 0;   // parenthesis depth; a "(" and its ")" share the depth outside them
    bool textValued = false;  // a call that gives text (for the string "+")
    QString before;  // inserted before / after the token on output
    QString after;
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](Kind k, qsizetype from, qsizetype to) {
        out.push_back(Token{k, s.mid(from, to - from), QString(), 0, false, {}, {}});
    };
    while (i < n) {
        const QChar c = s.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace()) ++i;
            push(Kind::Space, start, i);
        } else if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n') ++i;
            push(Kind::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(Kind::Comment, start, i);
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s.at(i + 1) == u'\'')) {
            const qsizetype quote = c == u'\'' ? i : i + 1;
            i = quote + 1;
            while (i < n) {
                if (s.at(i) == u'\'') {
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Kind::String, quote, i);  // an N prefix is dropped
        } else if (c == u'"') {
            i = start + 1;
            while (i < n) {
                if (s.at(i) == u'"') {
                    if (i + 1 < n && s.at(i + 1) == u'"') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Kind::QuotedIdent, start, i);
            QString inner = out.back().text.mid(1, out.back().text.size() - 2);
            out.back().name = inner.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        } else if (c == u'[') {
            i = start + 1;
            QString inner;
            while (i < n) {
                if (s.at(i) == u']') {
                    if (i + 1 < n && s.at(i + 1) == u']') {
                        inner += u']';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                inner += s.at(i);
                ++i;
            }
            Token t{Kind::QuotedIdent, QString(), inner, 0, false, {}, {}};
            QString esc = inner;
            esc.replace(u'"', QStringLiteral("\"\""));
            t.text = u'"' + esc + u'"';
            out.push_back(std::move(t));
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            while (i < n && (s.at(i).isDigit() || s.at(i) == u'.')) ++i;
            if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s.at(j) == u'+' || s.at(j) == u'-')) ++j;
                if (j < n && s.at(j).isDigit()) {
                    i = j;
                    while (i < n && s.at(i).isDigit()) ++i;
                }
            }
            push(Kind::Number, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s.at(i))) ++i;
            push(Kind::Ident, start, i);
            out.back().name = out.back().text;
        } else {
            static const char* const two[] = {"<>", "<=", ">=", "!=", "||", "!<", "!>", "=="};
            i = start + 1;
            if (i < n) {
                for (const char* t : two) {
                    if (c == QLatin1Char(t[0]) && s.at(i) == QLatin1Char(t[1])) {
                        ++i;
                        break;
                    }
                }
            }
            push(Kind::Punct, start, i);
        }
    }
    int depth = 0;
    for (Token& t : out) {
        if (t.kind == Kind::Punct && t.text == u"(") {
            t.depth = depth++;
        } else if (t.kind == Kind::Punct && t.text == u")") {
            depth = depth > 0 ? depth - 1 : 0;
            t.depth = depth;
        } else {
            t.depth = depth;
        }
    }
    return out;
}

class Rewriter {
public:
    explicit Rewriter(std::vector<Token> t) : t_(std::move(t)) {}

    int size() const { return static_cast<int>(t_.size()); }
    Token& at(int i) { return t_[static_cast<size_t>(i)]; }

    static bool significant(const Token& t) {
        return t.kind != Kind::Space && t.kind != Kind::Comment;
    }
    int next(int i) const {
        for (++i; i < static_cast<int>(t_.size()); ++i)
            if (significant(t_[static_cast<size_t>(i)])) return i;
        return -1;
    }
    int prev(int i) const {
        for (--i; i >= 0; --i)
            if (significant(t_[static_cast<size_t>(i)])) return i;
        return -1;
    }
    bool isWord(int i, const char* upper) const {
        if (i < 0) return false;
        const Token& t = t_[static_cast<size_t>(i)];
        return t.kind == Kind::Ident && t.text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(int i, const char* p) const {
        if (i < 0) return false;
        const Token& t = t_[static_cast<size_t>(i)];
        return t.kind == Kind::Punct && t.text == QLatin1String(p);
    }
    bool isName(int i) const {
        if (i < 0) return false;
        const Kind k = t_[static_cast<size_t>(i)].kind;
        return k == Kind::Ident || k == Kind::QuotedIdent;
    }
    // The ")" matching the "(" at open, or -1.
    int matching(int open) const {
        const int d = t_[static_cast<size_t>(open)].depth;
        for (int i = open + 1; i < size(); ++i) {
            const Token& t = t_[static_cast<size_t>(i)];
            if (t.kind == Kind::Punct && t.text == u")" && t.depth == d) return i;
        }
        return -1;
    }
    void remove(int i) {
        Token& t = at(i);
        t.kind = Kind::Space;
        t.text.clear();
    }
    void removeRange(int from, int to) {  // [from, to)
        for (int i = from; i < to; ++i) remove(i);
    }
    QString joined(int from, int to) const {  // significant texts of [from, to)
        QString s;
        for (int i = from; i < to; ++i) s += t_[static_cast<size_t>(i)].text;
        return s.trimmed();
    }

    QString output() const {
        QString s;
        for (const Token& t : t_) s += t.before + t.text + t.after;
        return s;
    }

private:
    std::vector<Token> t_;
};

bool isCharType(const QString& upperType) {
    return upperType.contains(QLatin1String("CHAR")) || upperType.contains(QLatin1String("TEXT"));
}

// The words that end an operand chain of "+" at their depth.
bool endsChain(const Token& t) {
    if (t.kind == Kind::Punct)
        return t.text != u"+" && t.text != u"(" && t.text != u")" && t.text != u"." &&
               t.text != u"*" && t.text != u"/" && t.text != u"-" && t.text != u"%";
    if (t.kind != Kind::Ident) return false;
    static const QStringList words = {
        QStringLiteral("AS"),     QStringLiteral("FROM"),  QStringLiteral("WHERE"),
        QStringLiteral("AND"),    QStringLiteral("OR"),    QStringLiteral("THEN"),
        QStringLiteral("ELSE"),   QStringLiteral("WHEN"),  QStringLiteral("END"),
        QStringLiteral("ON"),     QStringLiteral("SELECT"), QStringLiteral("BY"),
        QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"), QStringLiteral("IN"),   QStringLiteral("IS"),
        QStringLiteral("NOT"),    QStringLiteral("CASE"),  QStringLiteral("SET"),
        QStringLiteral("VALUES")};
    return words.contains(t.text, Qt::CaseInsensitive);
}

}  // namespace

QString TSqlTranslator::translate(const QString& sql) const {
    Rewriter r(tokenize(sql));
    const int n = r.size();

    // Owner names: A.dbo.X -> A.X, dbo.X -> X; the main database by name -> main.
    for (int i = 0; i < n; ++i) {
        Token& t = r.at(i);
        if (!r.isName(i) || t.name.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0) continue;
        if (!r.isPunct(i + 1, ".") || !r.isName(i + 2)) continue;
        const bool threePart = i >= 2 && r.isPunct(i - 1, ".") && r.isName(i - 2);
        r.remove(i);
        r.remove(i + 1);
        if (threePart && !mainDatabase_.isEmpty() &&
            r.at(i - 2).name.compare(mainDatabase_, Qt::CaseInsensitive) == 0)
            r.at(i - 2).text = QStringLiteral("main");
    }

    for (int i = 0; i < n; ++i) {
        Token& t = r.at(i);
        if (t.kind != Kind::Ident) continue;
        if (t.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
            t.text = QStringLiteral("NULLIF(last_insert_rowid(),0)");
        } else if (r.isWord(i, "ISNULL") && r.isPunct(r.next(i), "(")) {
            t.text = QStringLiteral("IFNULL");
        } else if (r.isWord(i, "CAST") && r.isPunct(r.next(i), "(")) {
            const int open = r.next(i);
            const int close = r.matching(open);
            if (close < 0) continue;
            int as = -1;
            for (int j = open + 1; j < close; ++j)
                if (r.at(j).depth == r.at(open).depth + 1 && r.isWord(j, "AS")) as = j;
            if (as < 0) continue;
            const int type = r.next(as);
            if (type < 0 || type >= close) continue;
            const QString upper = r.at(type).text.toUpper();
            if (upper == u"DATE") {
                t.text = QStringLiteral("ZQW_DATE");
                r.removeRange(r.prev(as) + 1, close);
            } else if (upper.contains(QLatin1String("DATETIME"))) {
                t.text = QStringLiteral("ZQW_DATETIME");
                r.removeRange(r.prev(as) + 1, close);
            } else if (isCharType(upper)) {
                r.at(type).text = QStringLiteral("TEXT");
                r.removeRange(type + 1, close);
                t.textValued = true;
                r.at(close).textValued = true;
            }
        } else if (r.isWord(i, "CONVERT") && r.isPunct(r.next(i), "(")) {
            const int open = r.next(i);
            const int close = r.matching(open);
            if (close < 0) continue;
            int comma = -1;
            for (int j = open + 1; j < close; ++j) {
                if (r.at(j).depth == r.at(open).depth + 1 && r.isPunct(j, ",")) {
                    comma = j;
                    break;
                }
            }
            const int type = r.next(open);
            if (comma < 0 || type >= comma) continue;
            const QString upper = r.at(type).text.toUpper();
            if (isCharType(upper)) {
                t.text = QStringLiteral("ZQW_CONVERT");
                t.textValued = true;
                r.at(close).textValued = true;
            } else if (upper == u"DATE") {
                t.text = QStringLiteral("ZQW_DATE");
            } else if (upper.contains(QLatin1String("DATETIME"))) {
                t.text = QStringLiteral("ZQW_DATETIME");
            } else {
                continue;
            }
            r.removeRange(open + 1, comma + 1);
        }
    }

    // SELECT [DISTINCT|ALL] TOP n ... -> SELECT ... LIMIT n
    for (int i = 0; i < n; ++i) {
        if (!r.isWord(i, "SELECT")) continue;
        int j = r.next(i);
        if (r.isWord(j, "DISTINCT") || r.isWord(j, "ALL")) j = r.next(j);
        if (!r.isWord(j, "TOP")) continue;
        const int k = r.next(j);
        if (k < 0) continue;
        QString limit;
        int last = k;
        if (r.at(k).kind == Kind::Number) {
            limit = r.at(k).text;
        } else if (r.isPunct(k, "(")) {
            last = r.matching(k);
            if (last < 0) continue;
            limit = r.joined(k + 1, last);
        } else {
            continue;
        }
        r.removeRange(j, last + 1);
        if (last + 1 < n && r.at(last + 1).kind == Kind::Space) r.remove(last + 1);
        const int depth = r.at(i).depth;
        int end = n;
        for (int m = last + 1; m < n; ++m) {
            if (r.at(m).depth < depth) {
                end = m;
                break;
            }
        }
        int tail = r.prev(end);
        while (tail > last && r.isPunct(tail, ";")) tail = r.prev(tail);
        if (tail > last) r.at(tail).after += QStringLiteral(" LIMIT ") + limit;
    }

    for (int i = 0; i < n; ++i) {
        // DELETE X WHERE -> DELETE FROM X WHERE
        if (r.isWord(i, "DELETE")) {
            const int j = r.next(i);
            if (j >= 0 && r.isName(j) && !r.isWord(j, "FROM")) r.at(j).before = QStringLiteral("FROM ");
            continue;
        }
        // INSERT [INTO] X VALUES ( -> with the column list that leaves the identity out
        if (!r.isWord(i, "INSERT")) continue;
        int j = r.next(i);
        const bool into = r.isWord(j, "INTO");
        if (into) j = r.next(j);
        if (!r.isName(j)) continue;
        QStringList parts{r.at(j).name};
        int last = j;
        while (r.isPunct(r.next(last), ".") && r.isName(r.next(r.next(last)))) {
            last = r.next(r.next(last));
            parts << r.at(last).name;
        }
        if (!into) r.at(j).before = QStringLiteral("INTO ");
        if (!r.isWord(r.next(last), "VALUES") || !insertColumns_) continue;
        const QString table = parts.takeLast();
        QString schema = parts.isEmpty() ? QString() : parts.last();
        if (schema == u"main" || (!mainDatabase_.isEmpty() && schema.compare(mainDatabase_, Qt::CaseInsensitive) == 0))
            schema.clear();
        const QStringList cols = insertColumns_(schema, table);
        if (cols.isEmpty()) continue;
        QStringList quoted;
        for (QString c : cols) quoted << u'"' + c.replace(u'"', QStringLiteral("\"\"")) + u'"';
        r.at(last).after += QStringLiteral(" (") + quoted.join(u',') + u')';
    }

    // String "+": an operand that is a literal or a text-valued call makes it "||"; once a
    // chain is text, the rest of it concatenates too.
    QHash<int, bool> textChain;
    for (int i = 0; i < n; ++i) {
        Token& t = r.at(i);
        if (!Rewriter::significant(t)) continue;
        if (t.kind == Kind::Punct && t.text == u"+") {
            const int l = r.prev(i);
            const int rr = r.next(i);
            const bool leftOperand = l >= 0 && (r.at(l).kind == Kind::String || r.at(l).kind == Kind::Number ||
                                                r.isName(l) || r.isPunct(l, ")"));
            if (!leftOperand) continue;  // a sign, not an operator
            const bool leftText = r.at(l).kind == Kind::String || r.at(l).textValued;
            const bool rightText = rr >= 0 && (r.at(rr).kind == Kind::String || r.at(rr).textValued);
            if (leftText || rightText || textChain.value(t.depth)) {
                t.text = QStringLiteral("||");
                textChain[t.depth] = true;
            }
        } else if (t.kind == Kind::Punct && t.text == u"(") {
            textChain.remove(t.depth + 1);
        } else if (endsChain(t)) {
            textChain.remove(t.depth);
        }
    }
    return r.output();
}

}  // namespace db
