#pragma once
// Criteria of a result set's find and filter, parsed and evaluated in memory
// (never sent to SQL):
//   field op value [AND|OR field op value ...], parentheses allowed
//   op: = <> != < > <= >= LIKE, NOT LIKE; "field IS [NOT] NULL"
//   value: a number, 'text' (a quote inside doubled), "text", #date#
//          (#mm/dd/yyyy# or #yyyy-mm-dd#), or Null
// LIKE patterns take * and % for any run of characters. Text compares
// without regard to case and ignores trailing blanks; numbers compare as
// numbers, dates as dates.
// Also the sort text: "field [ASC|DESC], ...".

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace criteria {

struct Node;

class Criterion {
public:
    Criterion();
    ~Criterion();
    Criterion(Criterion &&) noexcept;
    Criterion &operator=(Criterion &&) noexcept;

    // Parses the text; field names are resolved to positions through
    // fieldIndex (-1 = unknown field, an error). False with *error on a bad
    // text.
    bool parse(const QString &text, const std::function<int(const QString &)> &fieldIndex,
               QString *error);
    bool isEmpty() const { return !m_root; }
    // Whether a row (its values by position) meets the criterion.
    bool matches(const QVariantList &row) const;

private:
    std::unique_ptr<Node> m_root;
};

// Compares two field values for sorting: Null first, then numbers, dates and
// texts (ignoring case). <0, 0, >0.
int compareForSort(const QVariant &a, const QVariant &b);

struct SortKey {
    int field = -1;
    bool descending = false;
};

// Parses "field [ASC|DESC], ..."; false with *error on a bad text or an
// unknown field.
bool parseSort(const QString &text, const std::function<int(const QString &)> &fieldIndex,
               QList<SortKey> *keys, QString *error);

} // namespace criteria
