// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <variant>

// One property-list value: a dictionary (string keys, in insertion order), an array, a data
// block, a 64-bit signed integer, a real, a string, a boolean or a date. Containers are shared
// between copies and copied on the first change, so passing values around is cheap.
//
// A real is held as a double but remembers whether it is a 32-bit float: the binary writer
// stores such a value in 4 bytes, as the platform's writer does for float numbers, and the
// binary reader marks 4-byte reals so.
//
// Numeric conversions (toInteger, toReal, toFloat) accept integers and reals; booleans are not
// numbers here. toInteger truncates a real toward zero and gives none for NaN, infinities and
// reals outside the 64-bit range, so a damaged file never turns into an arbitrary number.
class PropertyList {
public:
    enum class Kind : quint8 { Dictionary, Array, Data, Integer, Real, String, Boolean, Date };

    // An empty dictionary.
    PropertyList();

    static PropertyList dictionary();
    static PropertyList array();
    static PropertyList data(QByteArray bytes);
    static PropertyList integer(qint64 value);
    static PropertyList real(double value);
    // A real that is written as a 32-bit float.
    static PropertyList float32(float value);
    static PropertyList string(QString text);
    static PropertyList boolean(bool value);
    static PropertyList date(const QDateTime &when);
    // A date given as seconds since 2001-01-01 00:00:00 UTC, the format's own epoch.
    static PropertyList dateFromReferenceSeconds(double seconds);

    Kind kind() const { return mKind; }
    bool isDictionary() const { return mKind == Kind::Dictionary; }
    bool isArray() const { return mKind == Kind::Array; }
    bool isData() const { return mKind == Kind::Data; }
    bool isInteger() const { return mKind == Kind::Integer; }
    bool isReal() const { return mKind == Kind::Real; }
    bool isString() const { return mKind == Kind::String; }
    bool isBoolean() const { return mKind == Kind::Boolean; }
    bool isDate() const { return mKind == Kind::Date; }
    bool isNumber() const { return isInteger() || isReal(); }
    // A real held as a 32-bit float.
    bool isFloat32() const { return mKind == Kind::Real && mFloat32; }

    // --- Containers ---
    // Entries of a dictionary or elements of an array; 0 for other kinds.
    qsizetype count() const;
    // The dictionary's value for `key`, or nullptr when absent or when this is no dictionary.
    const PropertyList *value(const QString &key) const;
    // The array's element at `index`, or nullptr when out of range or when this is no array.
    const PropertyList *at(qsizetype index) const;
    // Elements of an array, or the values of a dictionary in key order; empty for other kinds.
    std::span<const PropertyList> items() const;
    // Keys of a dictionary in insertion order.
    std::span<const QString> keys() const;
    QStringList keyList() const;

    // Sets the dictionary's value for `key`; a key already present keeps its place.
    // Returns false (and changes nothing) when this is no dictionary.
    bool insert(const QString &key, PropertyList value);
    // Appends to an array; false (and no change) when this is no array.
    bool append(PropertyList value);
    // Makes room in a dictionary or an array.
    void reserve(qsizetype size);

    // --- Scalars ---
    std::optional<qint64> toInteger() const;
    std::optional<double> toReal() const;
    // The nearest 32-bit float (round to nearest); beyond the float range gives an infinity,
    // as an IEEE conversion does.
    std::optional<float> toFloat() const;
    // The boolean's value; false for other kinds.
    bool toBool() const;
    // The string's text; a null string for other kinds.
    QString toString() const;
    // The data block; empty for other kinds.
    QByteArray toData() const;
    // The date in UTC, or an invalid date for other kinds and for dates out of range.
    QDateTime toDateTime() const;
    // The date in seconds since 2001-01-01 00:00:00 UTC; none for other kinds.
    std::optional<double> toReferenceSeconds() const;

    // Same kind and value; reals and dates compare bit for bit (and by their float mark),
    // dictionaries compare in key order.
    friend bool operator==(const PropertyList &a, const PropertyList &b);

private:
    struct Container;

    PropertyList(Kind kind, std::variant<qint64, double, bool, QString, QByteArray, std::shared_ptr<Container>> value);
    Container *mutableContainer();
    const Container *container() const;

    Kind mKind;
    bool mFloat32 = false;
    std::variant<qint64, double, bool, QString, QByteArray, std::shared_ptr<Container>> mValue;
};
