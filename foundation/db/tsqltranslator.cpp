/*
 * Rewrites one statement from the server's SQL dialect into SQLite. tokenize cuts the text into
 * spans tagged with kind, keyword and parenthesis depth, and a Rewriter edits them in place by
 * replacing or blanking them or adding text around them, so indexes and untouched layout survive.
 * translate runs fixed passes: literals holding NUL, then per-word rewrites (owner names,
 * @@IDENTITY, ISNULL, COALESCE, text functions, CAST, CONVERT), then '+' to '||', then TOP, DELETE
 * and INSERT. The '+' pass reads the textValued flags the word pass sets.
 */
#include "db/tsqltranslator.h"

#include "db/sqlitefunctions.h"

#include <cstring>
#include <memory>
#include <vector>

namespace db {
namespace {

enum class Kind : unsigned char { Space, Comment, String, Ident, QuotedIdent, Number, Punct };

// The words the translation looks at, found once per identifier.
enum class Kw : unsigned char {
    None, Select, Distinct, All, Top, Isnull, Cast, Convert, As, Delete, From, Insert, Into, Values,
    Identity, Dbo, Where, And, Or, Then, Else, When, End, On, By, Having, Union, Like, Between, In, Is,
    Not, Case, Set, Date, Count_, Coalesce, Replace, Ltrim, Rtrim, Upper, Lower
};

struct Keyword {
    const char* word;
    Kw kw;
};

// Searched in order by keywordOf; every word is upper case and between 2 and 10 characters long,
// which the lookup's length check and buffer depend on.
constexpr Keyword kKeywords[] = {
    {"SELECT", Kw::Select},   {"DISTINCT", Kw::Distinct}, {"ALL", Kw::All},       {"TOP", Kw::Top},
    {"ISNULL", Kw::Isnull},   {"CAST", Kw::Cast},         {"CONVERT", Kw::Convert}, {"AS", Kw::As},
    {"DELETE", Kw::Delete},   {"FROM", Kw::From},         {"INSERT", Kw::Insert}, {"INTO", Kw::Into},
    {"VALUES", Kw::Values},   {"@@IDENTITY", Kw::Identity}, {"DBO", Kw::Dbo},     {"WHERE", Kw::Where},
    {"AND", Kw::And},         {"OR", Kw::Or},             {"THEN", Kw::Then},     {"ELSE", Kw::Else},
    {"WHEN", Kw::When},       {"END", Kw::End},           {"ON", Kw::On},         {"BY", Kw::By},
    {"HAVING", Kw::Having},   {"UNION", Kw::Union},       {"LIKE", Kw::Like},     {"BETWEEN", Kw::Between},
    {"IN", Kw::In},           {"IS", Kw::Is},             {"NOT", Kw::Not},       {"CASE", Kw::Case},
    {"SET", Kw::Set},         {"COALESCE", Kw::Coalesce}, {"REPLACE", Kw::Replace}, {"LTRIM", Kw::Ltrim},
    {"RTRIM", Kw::Rtrim},     {"UPPER", Kw::Upper},       {"LOWER", Kw::Lower},
};

// Matches a word against kKeywords in any letter case and gives None for everything else,
// including any word with a non-ASCII character.
Kw keywordOf(QStringView w) {
    const qsizetype n = w.size();
    if (n < 2 || n > 10) return Kw::None;
    // Every keyword begins with a letter or "@"; most identifiers are rejected here.
    const char16_t first = w[0].unicode() & ~char16_t(0x20);
    // Clearing bit 0x20 folded 's' (0x73) onto 'S' (0x53) and left '@' as it is; the zero check
    // matters because strchr also finds the string's terminating NUL.
    if (first == 0 || first > 127 || !std::strchr("@ABCDEFHILNORSTUVW", static_cast<char>(first))) return Kw::None;
    char up[11];
    // Only a-z are raised, so digits, '_' and '@' pass unchanged; n is at most 10, so up[n] stays
    // inside the 11 bytes.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = w[i].unicode();
        if (c > 127) return Kw::None;
        up[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    up[n] = 0;
    for (const Keyword& k : kKeywords)
        if (k.word[0] == up[0] && k.word[1] == up[1] && std::strlen(k.word) == static_cast<size_t>(n) &&
            std::memcmp(k.word, up, n) == 0)
            return k.kw;
    return Kw::None;
}

// The words that end an operand chain of "+" at their depth.
bool endsChainWord(Kw k) {
    switch (k) {
        case Kw::As: case Kw::From: case Kw::Where: case Kw::And: case Kw::Or: case Kw::Then:
        case Kw::Else: case Kw::When: case Kw::End: case Kw::On: case Kw::Select: case Kw::By:
        case Kw::Having: case Kw::Union: case Kw::Like: case Kw::Between: case Kw::In: case Kw::Is:
        case Kw::Not: case Kw::Case: case Kw::Set: case Kw::Values:
            return true;
        default:
            return false;
    }
}

// One span of the statement; source views the tokenized text, so that text must outlive the
// tokens, as sql does in translate.
struct Token {
    Kind kind;
    Kw kw = Kw::None;
    bool replaced = false;    // `text` replaces the source span
    bool textValued = false;  // a call that gives text (for the string "+")
    int depth = 0;            // parenthesis depth; a "(" and its ")" share the depth outside them
    QStringView source;       // the span of the statement
    QString text;             // when replaced
    // Kept apart, as few tokens have them: a statement's tokens stay small.
    struct Extra {
        QString name;    // quoted identifiers: the name without quotes
        QString before;  // inserted before / after the token on output
        QString after;
    };
    std::unique_ptr<Extra> extra;
    Extra& more() {
        if (!extra) extra = std::make_unique<Extra>();
        return *extra;
    }

    QStringView out() const { return replaced ? QStringView(text) : source; }
    QStringView identName() const { return kind == Kind::QuotedIdent ? QStringView(extra->name) : source; }
    void replace(QString s) {
        text = std::move(s);
        replaced = true;
    }
    // Matches one-character punctuation only, so a two-character token such as '<>' never counts
    // as '<'.
    bool isPunct(char16_t c) const { return kind == Kind::Punct && source.size() == 1 && source[0] == c; }
};

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@' || c == u'#'; }
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Splits s into consecutive tokens that cover all of it except the N before a string literal, then
// gives each token its depth.
std::vector<Token> tokenize(QStringView s) {
    std::vector<Token> out;
    out.reserve(static_cast<size_t>(s.size() / 3 + 8));
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto push = [&](Kind k, qsizetype from, qsizetype to) -> Token& {
        Token& t = out.emplace_back();
        t.kind = k;
        t.source = s.mid(from, to - from);
        return t;
    };
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            push(Kind::Space, start, i);
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            // The '--' comment stops before its newline, which then starts the next Space token.
            push(Kind::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
            push(Kind::Comment, start, i);
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            // Doubled quotes stay inside the literal; an unclosed literal runs to the end, and the
            // token keeps its quotes.
            const qsizetype quote = c == u'\'' ? i : i + 1;
            i = quote + 1;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(Kind::String, quote, i);  // an N prefix is dropped
        } else if (c == u'"' || c == u'[') {
            // Bracketed or double-quoted name: a doubled closing character stands for one, so
            // [a]]b] has the name a]b.
            const QChar close = c == u'"' ? QChar(u'"') : QChar(u']');
            QString inner;
            i = start + 1;
            while (i < n) {
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        inner += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                inner += s[i];
                ++i;
            }
            Token& t = push(Kind::QuotedIdent, start, i);
            t.more().name = inner;
            // Only DBO is kept as a keyword for a quoted name, so [dbo].X is still shortened while
            // [SELECT] stays a plain name.
            t.kw = keywordOf(inner) == Kw::Dbo ? Kw::Dbo : Kw::None;
            if (c == u'[') {
                // The bracket form is written as a double-quoted name for SQLite, doubling quotes
                // inside it: [a"b] becomes "a""b".
                inner.replace(u'"', QStringLiteral("\"\""));
                t.replace(u'"' + inner + u'"');
            }
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && (s[i].isDigit() || s[i] == u'.')) ++i;
            // Digits and dots in any mix come first; an exponent is taken only when a digit
            // follows, so in '1e' the 'e' becomes a word.
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && s[j].isDigit()) {
                    i = j;
                    while (i < n && s[i].isDigit()) ++i;
                }
            }
            push(Kind::Number, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            Token& t = push(Kind::Ident, start, i);
            t.kw = keywordOf(t.source);
        } else {
            static const char* const two[] = {"<>", "<=", ">=", "!=", "||", "!<", "!>", "=="};
            // Any other character is one punctuation token, or two when it begins one of the
            // listed pairs, such as '<>'.
            i = start + 1;
            if (i < n) {
                for (const char* t : two) {
                    if (c == QLatin1Char(t[0]) && s[i] == QLatin1Char(t[1])) {
                        ++i;
                        break;
                    }
                }
            }
            push(Kind::Punct, start, i);
        }
    }
    // A '(' takes the depth outside it and raises it, a ')' lowers it first, so in 'f(a)' f, '('
    // and ')' are at 0 and a at 1; a surplus ')' stays at 0.
    int depth = 0;
    for (Token& t : out) {
        if (t.isPunct(u'(')) {
            t.depth = depth++;
        } else if (t.isPunct(u')')) {
            depth = depth > 0 ? depth - 1 : 0;
            t.depth = depth;
        } else {
            t.depth = depth;
        }
    }
    return out;
}

// Wraps one statement's tokens; tokens are never inserted or erased, only blanked or given text,
// so indexes found in one pass stay valid in later ones.
class Rewriter {
public:
    explicit Rewriter(std::vector<Token> t) : t_(std::move(t)) {}

    int size() const { return static_cast<int>(t_.size()); }
    Token& at(int i) { return t_[static_cast<size_t>(i)]; }

    // A removed token (a Space with empty replacement) is skipped like whitespace, so next and
    // prev step over earlier edits.
    static bool significant(const Token& t) {
        return t.kind != Kind::Space && t.kind != Kind::Comment && !(t.replaced && t.text.isEmpty());
    }
    // Gives -1 when nothing follows; isWord, isPunct and isName accept -1 and answer false, but
    // at() does not.
    int next(int i) const {
        for (++i; i < size(); ++i)
            if (significant(t_[static_cast<size_t>(i)])) return i;
        return -1;
    }
    int prev(int i) const {
        for (--i; i >= 0; --i)
            if (significant(t_[static_cast<size_t>(i)])) return i;
        return -1;
    }
    bool isWord(int i, Kw k) const {
        return i >= 0 && t_[static_cast<size_t>(i)].kind == Kind::Ident && t_[static_cast<size_t>(i)].kw == k;
    }
    bool isPunct(int i, char16_t c) const { return i >= 0 && t_[static_cast<size_t>(i)].isPunct(c); }
    bool isName(int i) const {
        if (i < 0) return false;
        const Kind k = t_[static_cast<size_t>(i)].kind;
        return k == Kind::Ident || k == Kind::QuotedIdent;
    }
    // The ")" matching the "(" at open, or -1.
    int matching(int open) const {
        // Because a '(' and its ')' share the outer depth and everything between is deeper, the
        // first ')' at that depth is the partner.
        const int d = t_[static_cast<size_t>(open)].depth;
        for (int i = open + 1; i < size(); ++i) {
            const Token& t = t_[static_cast<size_t>(i)];
            if (t.depth == d && t.isPunct(u')')) return i;
        }
        return -1;
    }
    void remove(int i) {
        Token& t = at(i);
        t.kind = Kind::Space;
        t.replace(QString());
    }
    void removeRange(int from, int to) {  // [from, to)
        for (int i = from; i < to; ++i) remove(i);
    }
    // The text call whose "(" is at open gives a value in the text columns' collation, as a
    // function over a column does on the server (SQLite would fall back to binary order). Returns
    // the matching ")", or -1.
    int collateCall(int call, int open) {
        const int close = matching(open);
        if (close < 0) return -1;
        // Both ends are flagged so the '+' pass sees text whether the call stands right of '+'
        // (its name) or left of it (its ')').
        at(call).textValued = true;
        at(close).textValued = true;
        collateAfter(close);
        return close;
    }
    void collateAfter(int i) { at(i).more().after += kCollate; }
    static inline const QString kCollate = QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);

    QString joined(int from, int to) const {
        QString s;
        for (int i = from; i < to; ++i) s += t_[static_cast<size_t>(i)].out();
        return s.trimmed();
    }

    // Every token is written, removed ones as empty text, wrapped in its before and after text;
    // sizeHint only presizes the buffer.
    QString output(qsizetype sizeHint) const {
        QString s;
        s.reserve(sizeHint + 64);
        for (const Token& t : t_) {
            if (t.extra) s += t.extra->before;
            s += t.out();
            if (t.extra) s += t.extra->after;
        }
        return s;
    }

private:
    std::vector<Token> t_;
};

// Whether a text literal's span ends in its closing quote (a statement may end inside one).
bool closedLiteral(QStringView s) {
    // Starts past the opening quote and skips escaped pairs: 'it''s' is closed, while 'ab and 'a''
    // are not.
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] != u'\'') continue;
        if (i + 1 == s.size()) return true;
        ++i;  // a doubled quote
    }
    return false;
}

bool isCharType(const QString& upperType) {
    // Only the type word is tested, such as VARCHAR, NVARCHAR or NTEXT; a length in parentheses is
    // a separate token.
    return upperType.contains(QLatin1String("CHAR")) || upperType.contains(QLatin1String("TEXT"));
}

}  // namespace

QString TSqlTranslator::translate(const QString& sql) const {
    Rewriter r(tokenize(sql));
    const int n = r.size();

    // A text literal holding NUL: SQLite would stop reading the statement there, the server
    // takes the character as data. Written as the bytes of the text instead.
    if (sql.contains(QChar(0))) {
        for (int i = 0; i < n; ++i) {
            Token& t = r.at(i);
            const QStringView src = t.source;
            if (t.kind != Kind::String || !src.contains(QChar(0)) || !closedLiteral(src)) continue;
            // Strips the quotes, undoes doubled quotes and writes the UTF-8 bytes in hex: 'a''b'
            // becomes CAST(x'612762' AS TEXT).
            const QByteArray bytes = src.mid(1, src.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'")).toUtf8();
            t.replace(QStringLiteral("CAST(x'") + QString::fromLatin1(bytes.toHex()) + QStringLiteral("' AS TEXT)"));
        }
    }

    for (int i = 0; i < n; ++i) {
        Token& t = r.at(i);
        if (t.kind != Kind::Ident && t.kind != Kind::QuotedIdent) continue;
        switch (t.kw) {
            case Kw::Dbo: {
                // Owner names: A.dbo.X -> A.X, dbo.X -> X; the main database by name -> main.
                if (!r.isPunct(i + 1, u'.') || !r.isName(i + 2)) break;
                const bool threePart = i >= 2 && r.isPunct(i - 1, u'.') && r.isName(i - 2);
                r.remove(i);
                r.remove(i + 1);
                // The database part is compared by its unquoted name, ignoring case.
                if (threePart && !mainDatabase_.isEmpty() &&
                    r.at(i - 2).identName().compare(mainDatabase_, Qt::CaseInsensitive) == 0)
                    r.at(i - 2).replace(QStringLiteral("main"));
                break;
            }
            case Kw::Identity:
                t.replace(QStringLiteral("ZQW_IDENTITY()"));
                break;
            case Kw::Isnull:
            case Kw::Coalesce: {
                const int open = r.next(i);
                if (!r.isPunct(open, u'(')) break;
                // COALESCE keeps its name; either way the collation rule below applies.
                if (t.kw == Kw::Isnull) t.replace(QStringLiteral("IFNULL"));
                // A number as the last argument makes a number (ISNULL(p.prec,0)); anything
                // else may be text and keeps the collation. A text literal makes it text.
                const int close = r.matching(open);
                if (close < 0) break;
                // Only commas at argument depth count, so in ISNULL(f(a,b),c) the last argument is
                // c.
                const int inner = r.at(open).depth + 1;
                int lastArg = r.next(open);
                bool literal = false;
                for (int j = open + 1; j < close; ++j) {
                    if (r.at(j).depth != inner) continue;
                    if (r.isPunct(j, u',')) lastArg = r.next(j);
                    if (r.at(j).kind == Kind::String) literal = true;
                }
                int last = lastArg;
                // A leading minus is passed over, so ISNULL(x,-1) stays numeric; ISNULL(x,1+2)
                // does not, as the number must be followed by ')'.
                if (r.isPunct(last, u'-')) last = r.next(last);
                if (last >= 0 && r.at(last).kind == Kind::Number && r.next(last) == close) break;
                r.collateAfter(close);
                // A text literal in any argument, not only the last, marks the call as text for
                // the '+' pass.
                if (literal) {
                    t.textValued = true;
                    r.at(close).textValued = true;
                }
                break;
            }
            case Kw::Replace:
            case Kw::Ltrim:
            case Kw::Rtrim:
            case Kw::Upper:
            case Kw::Lower: {
                const int open = r.next(i);
                if (r.isPunct(open, u'(')) r.collateCall(i, open);
                break;
            }
            case Kw::Cast: {
                const int open = r.next(i);
                if (!r.isPunct(open, u'(')) break;
                const int close = r.matching(open);
                if (close < 0) break;
                int as = -1;
                // The last AS at argument depth is taken, so an AS inside a nested call or
                // subquery is ignored.
                for (int j = open + 1; j < close; ++j)
                    if (r.at(j).depth == r.at(open).depth + 1 && r.isWord(j, Kw::As)) as = j;
                if (as < 0) break;
                const int type = r.next(as);
                if (type < 0 || type >= close) break;
                const QString upper = r.at(type).out().toString().toUpper();
                if (upper == u"DATE") {
                    t.replace(QStringLiteral("ZQW_DATE"));
                    // For dates the value is kept and 'AS type' dropped along with the space
                    // before AS: CAST(d AS DATE) becomes ZQW_DATE(d).
                    r.removeRange(r.prev(as) + 1, close);
                } else if (upper.contains(QLatin1String("DATETIME"))) {
                    t.replace(QStringLiteral("ZQW_DATETIME"));
                    r.removeRange(r.prev(as) + 1, close);
                } else if (isCharType(upper)) {
                    // Text types lose their length and gain the collation: CAST(a AS NVARCHAR(20))
                    // becomes CAST(a AS TEXT) with COLLATE after it; other types stay as written.
                    r.at(type).replace(QStringLiteral("TEXT"));
                    r.removeRange(type + 1, close);
                    r.collateCall(i, open);
                }
                break;
            }
            case Kw::Convert: {
                const int open = r.next(i);
                if (!r.isPunct(open, u'(')) break;
                const int close = r.matching(open);
                if (close < 0) break;
                int comma = -1;
                // CONVERT names the type first; the first comma at argument depth ends it.
                for (int j = open + 1; j < close; ++j) {
                    if (r.at(j).depth == r.at(open).depth + 1 && r.isPunct(j, u',')) {
                        comma = j;
                        break;
                    }
                }
                const int type = r.next(open);
                if (comma < 0 || type >= comma) break;
                const QString upper = r.at(type).out().toString().toUpper();
                if (isCharType(upper)) {
                    t.replace(QStringLiteral("ZQW_CONVERT"));
                    r.collateCall(i, open);
                } else if (upper == u"DATE") {
                    t.replace(QStringLiteral("ZQW_DATE"));
                } else if (upper.contains(QLatin1String("DATETIME"))) {
                    t.replace(QStringLiteral("ZQW_DATETIME"));
                } else {
                    break;
                }
                // The type and its comma are dropped: CONVERT(VARCHAR(10), d, 103) becomes
                // ZQW_CONVERT( d, 103) followed by COLLATE.
                r.removeRange(open + 1, comma + 1);
                break;
            }
            default:
                break;
        }
    }

    // String "+": an operand that is a literal or a text-valued call makes it "||"; once a
    // chain is text, the rest of it concatenates too. One flag per parenthesis depth. (Before
    // TOP is moved to the end, so that nothing is written after the LIMIT.)
    std::vector<bool> textChain;
    auto chain = [&](int depth) -> std::vector<bool>::reference {
        if (static_cast<size_t>(depth) >= textChain.size()) textChain.resize(static_cast<size_t>(depth) + 1, false);
        return textChain[static_cast<size_t>(depth)];
    };
    for (int i = 0; i < n; ++i) {
        Token& t = r.at(i);
        if (!Rewriter::significant(t)) continue;
        if (t.kind == Kind::Punct) {
            if (t.isPunct(u'+')) {
                const int l = r.prev(i);
                const int rr = r.next(i);
                // '+' is an operator only after a literal, number, name or ')'; in '= +1' or '(+1'
                // it is a sign and kept.
                const bool leftOperand = l >= 0 && (r.at(l).kind == Kind::String || r.at(l).kind == Kind::Number ||
                                                    r.isName(l) || r.isPunct(l, u')'));
                if (!leftOperand) continue;  // a sign, not an operator
                const bool leftText = r.at(l).kind == Kind::String || r.at(l).textValued;
                const bool rightText = rr >= 0 && (r.at(rr).kind == Kind::String || r.at(rr).textValued);
                // Once a chain is text, later '+' become '||' even between numbers: 'a' + 1 + 2
                // becomes 'a' || 1 || 2.
                if (leftText || rightText || chain(t.depth)) {
                    // A chain compares and sorts in the text collation: a text call brings it
                    // along; otherwise its first literal carries it.
                    if (!chain(t.depth) && !r.at(l).textValued && !(rr >= 0 && r.at(rr).textValued))
                        r.collateAfter(leftText ? l : rr);
                    t.replace(QStringLiteral("||"));
                    chain(t.depth) = true;
                }
            } else if (t.isPunct(u'(')) {
                // A '(' starts a fresh chain one level in; the flag at the outer depth is left as
                // it was.
                chain(t.depth + 1) = false;
            } else if (!t.isPunct(u')') && !t.isPunct(u'.') && !t.isPunct(u'*') && !t.isPunct(u'/') &&
                       !t.isPunct(u'-') && !t.isPunct(u'%') && !(t.replaced && t.text == u"||")) {
                // '.', ')', arithmetic signs and an already written '||' keep the chain going;
                // other punctuation such as ',' or '=' ends it.
                chain(t.depth) = false;
            }
        } else if (t.kind == Kind::Ident && endsChainWord(t.kw)) {
            // Of the words, only those in endsChainWord end a chain; names and function names keep
            // it going.
            chain(t.depth) = false;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (r.at(i).kind != Kind::Ident) continue;
        const Kw kw = r.at(i).kw;
        if (kw == Kw::Select) {
            // SELECT [DISTINCT|ALL] TOP n ... -> SELECT ... LIMIT n
            int j = r.next(i);
            if (r.isWord(j, Kw::Distinct) || r.isWord(j, Kw::All)) j = r.next(j);
            if (!r.isWord(j, Kw::Top)) continue;
            const int k = r.next(j);
            if (k < 0) continue;
            QString limit;
            int last = k;
            // TOP 5 and TOP (expr) are taken; TOP followed by anything else, such as a variable,
            // is left as written.
            if (r.at(k).kind == Kind::Number) {
                limit = r.at(k).out().toString();
            } else if (r.isPunct(k, u'(')) {
                last = r.matching(k);
                if (last < 0) continue;
                limit = r.joined(k + 1, last);
            } else {
                continue;
            }
            // TOP, its count and one following space are blanked: SELECT TOP 5 a reads SELECT a.
            r.removeRange(j, last + 1);
            if (last + 1 < n && r.at(last + 1).kind == Kind::Space) r.remove(last + 1);
            // The statement ends at the first token shallower than SELECT, so inside a subquery
            // the LIMIT goes before its ')'.
            const int depth = r.at(i).depth;
            int end = n;
            for (int m = last + 1; m < n; ++m) {
                if (r.at(m).depth < depth) {
                    end = m;
                    break;
                }
            }
            // LIMIT follows the last significant token, skipping trailing ';': SELECT TOP 5 a FROM
            // t; becomes SELECT a FROM t LIMIT 5;. With nothing after the count, no LIMIT is
            // added.
            int tail = r.prev(end);
            while (tail > last && r.isPunct(tail, u';')) tail = r.prev(tail);
            if (tail > last) r.at(tail).more().after += QStringLiteral(" LIMIT ") + limit;
        } else if (kw == Kw::Delete) {
            // DELETE X WHERE -> DELETE FROM X WHERE
            const int j = r.next(i);
            // The next word gets FROM before it unless it is FROM: DELETE t WHERE ... becomes
            // DELETE FROM t WHERE ....
            if (j >= 0 && r.isName(j) && !r.isWord(j, Kw::From)) r.at(j).more().before = QStringLiteral("FROM ");
        } else if (kw == Kw::Insert) {
            // INSERT [INTO] X VALUES ( -> with the column list that leaves the identity out
            int j = r.next(i);
            const bool into = r.isWord(j, Kw::Into);
            if (into) j = r.next(j);
            if (!r.isName(j)) continue;
            // Collects the dotted name by unquoted parts; blanked dbo tokens are stepped over, so
            // A.dbo.X gives A and X.
            QStringList parts{r.at(j).identName().toString()};
            int last = j;
            while (r.isPunct(r.next(last), u'.') && r.isName(r.next(r.next(last)))) {
                last = r.next(r.next(last));
                parts << r.at(last).identName().toString();
            }
            if (!into) r.at(j).more().before = QStringLiteral("INTO ");
            // An explicit column list or a SELECT source after the name is left alone, as is any
            // insert when no insertColumns_ callback is set.
            if (!r.isWord(r.next(last), Kw::Values) || !insertColumns_) continue;
            const QString table = parts.takeLast();
            QString schema = parts.isEmpty() ? QString() : parts.last();
            // A database part already rewritten to main, or one naming the main database, is
            // passed as an empty schema.
            if (r.at(j).replaced && r.at(j).text == u"main") schema.clear();
            if (schema == u"main" ||
                (!mainDatabase_.isEmpty() && schema.compare(mainDatabase_, Qt::CaseInsensitive) == 0))
                schema.clear();
            const QStringList cols = insertColumns_(schema, table);
            if (cols.isEmpty()) continue;
            QStringList quoted;
            // Each name is double-quoted with inner quotes doubled, and the list follows the table
            // name: INSERT INTO t ("a","b") VALUES (...).
            for (QString c : cols) quoted << u'"' + c.replace(u'"', QStringLiteral("\"\"")) + u'"';
            r.at(last).more().after += QStringLiteral(" (") + quoted.join(u',') + u')';
        }
    }

    return r.output(sql.size());
}

}  // namespace db
