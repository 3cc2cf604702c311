#include "convert/Convert.h"
#include "db/Criteria.h"

#include "db/Dialect.h"

#include <QDate>
#include <QRegularExpression>
#include <utility>

namespace criteria {

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, IsNotNull };

struct Literal {
    enum Kind { Null, Number, Text, Date } kind = Null;
    double number = 0;
    QString text;
    QDate date;
};

// Tokens of a criterion text.
struct Token {
    enum Kind { End, Ident, Number, Text, Date, Op, LParen, RParen, Comma } kind = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    bool next(Token *t, QString *error)
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        *t = Token();
        if (m_i >= m_s.size())
            return true;
        const QChar c = m_s.at(m_i);
        if (c == QLatin1Char('(')) {
            ++m_i;
            t->kind = Token::LParen;
            return true;
        }
        if (c == QLatin1Char(')')) {
            ++m_i;
            t->kind = Token::RParen;
            return true;
        }
        if (c == QLatin1Char(',')) {
            ++m_i;
            t->kind = Token::Comma;
            return true;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            return quoted(c, Token::Text, t, error);
        }
        if (c == QLatin1Char('#')) {
            const int end = m_s.indexOf(QLatin1Char('#'), m_i + 1);
            if (end < 0) {
                *error = QStringLiteral("Unterminated date in criterion");
                return false;
            }
            t->kind = Token::Date;
            t->text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
            m_i = end + 1;
            return true;
        }
        if (c == QLatin1Char('[')) {
            const int end = m_s.indexOf(QLatin1Char(']'), m_i + 1);
            if (end < 0) {
                *error = QStringLiteral("Unterminated field name in criterion");
                return false;
            }
            t->kind = Token::Ident;
            t->text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            return true;
        }
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')
            || c == QLatin1Char('!')) {
            QString op(c);
            ++m_i;
            if (m_i < m_s.size()) {
                const QChar d = m_s.at(m_i);
                if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('=')))
                    || (c == QLatin1Char('>') && d == QLatin1Char('='))
                    || (c == QLatin1Char('!') && d == QLatin1Char('='))) {
                    op.append(d);
                    ++m_i;
                }
            }
            if (op == QLatin1String("!")) {
                *error = QStringLiteral("Unknown operator '!' in criterion");
                return false;
            }
            t->kind = Token::Op;
            t->text = op;
            return true;
        }
        if (c.isDigit() || c == QLatin1Char('.')
            || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_i + 1 < m_s.size()
                && (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == QLatin1Char('.')))) {
            static const QRegularExpression num(
                QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
            const auto m = num.match(m_s, m_i, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption);
            if (!m.hasMatch()) {
                *error = QStringLiteral("Bad number in criterion");
                return false;
            }
            t->kind = Token::Number;
            t->text = m.captured(0);
            m_i += m.capturedLength(0);
            return true;
        }
        if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            int j = m_i;
            while (j < m_s.size()
                   && (m_s.at(j).isLetterOrNumber() || m_s.at(j) == QLatin1Char('_')
                       || m_s.at(j) == QLatin1Char('$') || m_s.at(j) == QLatin1Char('.')))
                ++j;
            t->kind = Token::Ident;
            t->text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return true;
        }
        *error = QStringLiteral("Unexpected character '%1' in criterion").arg(c);
        return false;
    }

private:
    bool quoted(QChar q, Token::Kind kind, Token *t, QString *error)
    {
        QString out;
        int j = m_i + 1;
        while (true) {
            if (j >= m_s.size()) {
                *error = QStringLiteral("Unterminated text in criterion");
                return false;
            }
            const QChar c = m_s.at(j);
            if (c == q) {
                if (j + 1 < m_s.size() && m_s.at(j + 1) == q) {
                    out.append(q);
                    j += 2;
                    continue;
                }
                break;
            }
            out.append(c);
            ++j;
        }
        t->kind = kind;
        t->text = out;
        m_i = j + 1;
        return true;
    }

    QString m_s;
    int m_i = 0;
};

QDate parseDateLiteral(const QString &s)
{
    QDate d = Dialect::toDate(s);
    if (d.isValid())
        return d;
    // #month/day/year#, as criteria write dates.
    d = QDate::fromString(s, QStringLiteral("M/d/yyyy"));
    if (d.isValid())
        return d;
    return QDate::fromString(s.left(10), QStringLiteral("M/d/yyyy"));
}

QString rtrim(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Booleans count as numbers in criteria.
bool isNumberVariant(const QVariant &v)
{
    return IsNumberValue(v) || v.metaType().id() == QMetaType::Bool;
}

bool toNumber(const QVariant &v, double *out)
{
    if (isNumberVariant(v)) {
        *out = v.toDouble();
        return true;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        *out = d;
    return ok;
}

bool isDateVariant(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

int cmp3(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareText(const QString &a, const QString &b)
{
    return rtrim(a).compare(rtrim(b), Qt::CaseInsensitive);
}

// Compares a row value with a literal; false in *comparable when they cannot
// be compared (Null).
int compareValue(const QVariant &v, const Literal &lit, bool *comparable)
{
    *comparable = true;
    switch (lit.kind) {
    case Literal::Null:
        *comparable = false;
        return 0;
    case Literal::Date: {
        const QDate d = Dialect::toDate(v);
        if (!d.isValid()) {
            *comparable = false;
            return 0;
        }
        return d < lit.date ? -1 : (d > lit.date ? 1 : 0);
    }
    case Literal::Number: {
        double x;
        if (toNumber(v, &x))
            return cmp3(x, lit.number);
        return compareText(v.toString(), lit.text);
    }
    case Literal::Text: {
        if (isNumberVariant(v)) {
            bool ok = false;
            const double n = lit.text.trimmed().toDouble(&ok);
            if (ok)
                return cmp3(v.toDouble(), n);
        }
        if (isDateVariant(v)) {
            const QDate d = Dialect::toDate(v);
            const QDate l = parseDateLiteral(lit.text);
            if (d.isValid() && l.isValid())
                return d < l ? -1 : (d > l ? 1 : 0);
        }
        if (v.metaType().id() == QMetaType::QTime) {
            const QTime t = v.toTime();
            const QTime l = Dialect::toTime(lit.text);
            if (t.isValid() && l.isValid())
                return t < l ? -1 : (t > l ? 1 : 0);
        }
        return compareText(v.toString(), lit.text);
    }
    }
    return 0;
}

QString displayText(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.metaType().id() == QMetaType::Double) {
        // 150 rather than 150.0, as a user writes it.
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

QRegularExpression likeRegex(const QString &pattern)
{
    QString re;
    for (QChar c : rtrim(pattern)) {
        if (c == QLatin1Char('*') || c == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else
            re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

struct Node {
    enum Kind { And, Or, Compare } kind = Compare;
    std::unique_ptr<Node> left, right;
    int field = -1;
    Op op = Op::Eq;
    Literal value;
    QRegularExpression like;

    bool eval(const QVariantList &row) const
    {
        if (kind == And)
            return left->eval(row) && right->eval(row);
        if (kind == Or)
            return left->eval(row) || right->eval(row);
        const QVariant v = field >= 0 && field < row.size() ? row.at(field) : QVariant();
        const bool isNull = v.isNull() || !v.isValid();
        switch (op) {
        case Op::IsNull:
            return isNull;
        case Op::IsNotNull:
            return !isNull;
        default:
            break;
        }
        if (value.kind == Literal::Null) {
            // "field = Null" and "field <> Null" test for Null.
            if (op == Op::Eq)
                return isNull;
            if (op == Op::Ne)
                return !isNull;
            return false;
        }
        if (isNull)
            return false;
        if (op == Op::Like || op == Op::NotLike) {
            const bool m = like.match(rtrim(displayText(v))).hasMatch();
            return op == Op::Like ? m : !m;
        }
        bool comparable = false;
        const int c = compareValue(v, value, &comparable);
        if (!comparable)
            return false;
        switch (op) {
        case Op::Eq:
            return c == 0;
        case Op::Ne:
            return c != 0;
        case Op::Lt:
            return c < 0;
        case Op::Gt:
            return c > 0;
        case Op::Le:
            return c <= 0;
        case Op::Ge:
            return c >= 0;
        default:
            return false;
        }
    }
};

namespace {

class Parser {
public:
    Parser(const QString &text, const std::function<int(const QString &)> &fieldIndex)
        : m_lex(text), m_fieldIndex(fieldIndex)
    {
    }

    std::unique_ptr<Node> parse(QString *error)
    {
        m_error = error;
        if (!advance())
            return nullptr;
        auto n = orExpr();
        if (!n)
            return nullptr;
        if (m_tok.kind != Token::End) {
            fail(QStringLiteral("Unexpected text after the criterion: '%1'").arg(m_tok.text));
            return nullptr;
        }
        return n;
    }

private:
    bool advance() { return m_lex.next(&m_tok, m_error); }
    std::nullptr_t fail(const QString &msg)
    {
        if (m_error->isEmpty())
            *m_error = msg;
        return nullptr;
    }
    bool isWord(const char *w) const
    {
        return m_tok.kind == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<Node> orExpr()
    {
        auto left = andExpr();
        while (left && isWord("or")) {
            if (!advance())
                return nullptr;
            auto right = andExpr();
            if (!right)
                return nullptr;
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->left = std::move(left);
            n->right = std::move(right);
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto left = primary();
        while (left && isWord("and")) {
            if (!advance())
                return nullptr;
            auto right = primary();
            if (!right)
                return nullptr;
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->left = std::move(left);
            n->right = std::move(right);
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> primary()
    {
        if (m_tok.kind == Token::LParen) {
            if (!advance())
                return nullptr;
            auto n = orExpr();
            if (!n)
                return nullptr;
            if (m_tok.kind != Token::RParen)
                return fail(QStringLiteral("Missing ')' in criterion"));
            if (!advance())
                return nullptr;
            return n;
        }
        return comparison();
    }

    std::unique_ptr<Node> comparison()
    {
        if (m_tok.kind != Token::Ident)
            return fail(QStringLiteral("A field name is expected in the criterion"));
        auto n = std::make_unique<Node>();
        n->field = m_fieldIndex(m_tok.text);
        if (n->field < 0)
            return fail(QStringLiteral("Unknown field '%1' in criterion").arg(m_tok.text));
        if (!advance())
            return nullptr;

        if (isWord("is")) {
            if (!advance())
                return nullptr;
            bool negate = false;
            if (isWord("not")) {
                negate = true;
                if (!advance())
                    return nullptr;
            }
            if (!isWord("null"))
                return fail(QStringLiteral("Null is expected after IS in the criterion"));
            n->op = negate ? Op::IsNotNull : Op::IsNull;
            if (!advance())
                return nullptr;
            return n;
        }
        if (isWord("not")) {
            if (!advance())
                return nullptr;
            if (!isWord("like"))
                return fail(QStringLiteral("LIKE is expected after NOT in the criterion"));
            n->op = Op::NotLike;
        } else if (isWord("like")) {
            n->op = Op::Like;
        } else if (m_tok.kind == Token::Op) {
            const QString o = m_tok.text;
            if (o == QLatin1String("="))
                n->op = Op::Eq;
            else if (o == QLatin1String("<>") || o == QLatin1String("!="))
                n->op = Op::Ne;
            else if (o == QLatin1String("<"))
                n->op = Op::Lt;
            else if (o == QLatin1String(">"))
                n->op = Op::Gt;
            else if (o == QLatin1String("<="))
                n->op = Op::Le;
            else if (o == QLatin1String(">="))
                n->op = Op::Ge;
            else
                return fail(QStringLiteral("Unknown operator '%1' in criterion").arg(o));
        } else {
            return fail(QStringLiteral("An operator is expected in the criterion"));
        }
        if (!advance())
            return nullptr;

        switch (m_tok.kind) {
        case Token::Number:
            n->value.kind = Literal::Number;
            n->value.number = m_tok.text.toDouble();
            n->value.text = m_tok.text;
            break;
        case Token::Text:
            n->value.kind = Literal::Text;
            n->value.text = m_tok.text;
            break;
        case Token::Date:
            n->value.kind = Literal::Date;
            n->value.date = parseDateLiteral(m_tok.text);
            if (!n->value.date.isValid())
                return fail(QStringLiteral("Bad date #%1# in criterion").arg(m_tok.text));
            break;
        case Token::Ident:
            if (isWord("null")) {
                n->value.kind = Literal::Null;
                break;
            }
            return fail(QStringLiteral("A value is expected in the criterion, not '%1'").arg(m_tok.text));
        default:
            return fail(QStringLiteral("A value is expected in the criterion"));
        }
        if (n->op == Op::Like || n->op == Op::NotLike) {
            if (n->value.kind == Literal::Null)
                return fail(QStringLiteral("LIKE needs a text pattern"));
            n->like = likeRegex(n->value.text);
        }
        if (!advance())
            return nullptr;
        return n;
    }

    Lexer m_lex;
    std::function<int(const QString &)> m_fieldIndex;
    Token m_tok;
    QString *m_error = nullptr;
};

} // namespace

Criterion::Criterion() = default;
Criterion::~Criterion() = default;
Criterion::Criterion(Criterion &&) noexcept = default;
Criterion &Criterion::operator=(Criterion &&) noexcept = default;

bool Criterion::parse(const QString &text, const std::function<int(const QString &)> &fieldIndex,
                      QString *error)
{
    m_root.reset();
    QString err;
    if (text.trimmed().isEmpty()) {
        *error = QStringLiteral("The criterion is empty");
        return false;
    }
    Parser p(text, fieldIndex);
    auto root = p.parse(&err);
    if (!root) {
        *error = err.isEmpty() ? QStringLiteral("Bad criterion") : err;
        return false;
    }
    m_root = std::move(root);
    return true;
}

bool Criterion::matches(const QVariantList &row) const
{
    return m_root ? m_root->eval(row) : true;
}

int compareForSort(const QVariant &a, const QVariant &b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumberVariant(a) && isNumberVariant(b))
        return cmp3(a.toDouble(), b.toDouble());
    if (isDateVariant(a) && isDateVariant(b)) {
        // By day and time of day as written: no time-zone conversion per
        // comparison (a sort makes millions of them).
        const auto key = [](const QVariant &v) {
            if (v.metaType().id() == QMetaType::QDate)
                return std::pair<qint64, int>(v.toDate().toJulianDay(), 0);
            const QDateTime dt = Dialect::toDateTime(v);
            return std::pair<qint64, int>(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
        };
        const auto x = key(a), y = key(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QTime && b.metaType().id() == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (a.toTime() > b.toTime() ? 1 : 0);
    return compareText(displayText(a), displayText(b));
}

bool parseSort(const QString &text, const std::function<int(const QString &)> &fieldIndex,
               QList<SortKey> *keys, QString *error)
{
    keys->clear();
    if (text.trimmed().isEmpty())
        return true;
    for (QString part : text.split(QLatin1Char(','))) {
        part = part.trimmed();
        if (part.isEmpty()) {
            *error = QStringLiteral("Empty sort field");
            return false;
        }
        SortKey k;
        QString name = part;
        static const QRegularExpression dir(QStringLiteral("\\s+(asc|desc)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const auto m = dir.match(part);
        if (m.hasMatch()) {
            k.descending = m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            name = part.left(m.capturedStart(0)).trimmed();
        }
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        k.field = fieldIndex(name);
        if (k.field < 0) {
            *error = QStringLiteral("Unknown sort field '%1'").arg(name);
            return false;
        }
        keys->append(k);
    }
    return true;
}

} // namespace criteria
