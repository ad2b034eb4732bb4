// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/PropertyList.h"

#include <QHash>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// 2001-01-01 00:00:00 UTC in Unix seconds: the epoch of property-list dates.
constexpr qint64 kReferenceEpoch = 978307200;
// Dates further out than this (about three million years) have no QDateTime form here.
constexpr double kMaxDateSeconds = 1e14;
// FLT_MAX plus half an ulp: from here on, round-to-nearest gives an infinity.
constexpr double kFloatOverflow = 0x1.ffffffp+127;
// Dictionaries larger than this get a hash index; small ones are searched in order.
constexpr qsizetype kIndexThreshold = 8;
} // namespace

// Storage behind both container kinds. In a dictionary keys[i] belongs to values[i], so the two
// vectors must grow together; in an array keys and index stay empty. The index is derived from
// keys and is filled only once a dictionary outgrows kIndexThreshold.
struct PropertyList::Container {
    std::vector<QString> keys;
    std::vector<PropertyList> values;
    QHash<QString, qsizetype> index;

    qsizetype find(const QString &key) const
    {
        // An empty index means the dictionary is still small, so its keys are compared one by one.
        // Once filled, the index covers every key and a miss in it is final.
        if (!index.isEmpty()) {
            return index.value(key, -1);
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) {
                return qsizetype(i);
            }
        }
        return -1;
    }
};

PropertyList::PropertyList()
    : PropertyList(Kind::Dictionary, std::make_shared<Container>())
{
}

// The kind decides which alternative the variant must hold: Real and Date both keep a double,
// Dictionary and Array both keep a Container. Accessors check the kind and then call std::get,
// which throws on a mismatch.
PropertyList::PropertyList(Kind kind, std::variant<qint64, double, bool, QString, QByteArray, std::shared_ptr<Container>> value)
    : mKind(kind)
    , mValue(std::move(value))
{
}

PropertyList PropertyList::dictionary() { return PropertyList(); }
PropertyList PropertyList::array() { return PropertyList(Kind::Array, std::make_shared<Container>()); }
PropertyList PropertyList::data(QByteArray bytes) { return PropertyList(Kind::Data, std::move(bytes)); }
PropertyList PropertyList::integer(qint64 value) { return PropertyList(Kind::Integer, value); }
PropertyList PropertyList::real(double value) { return PropertyList(Kind::Real, value); }
PropertyList PropertyList::string(QString text) { return PropertyList(Kind::String, std::move(text)); }
PropertyList PropertyList::boolean(bool value) { return PropertyList(Kind::Boolean, value); }

PropertyList PropertyList::float32(float value)
{
    // A double represents every float exactly, so widening loses nothing and toFloat gives the
    // same number back.
    PropertyList result(Kind::Real, double(value));
    result.mFloat32 = true;
    return result;
}

PropertyList PropertyList::date(const QDateTime &when)
{
    // Unix milliseconds become seconds since 2001: 978307201000 ms gives 978307201.0 - 978307200 =
    // 1.0.
    return dateFromReferenceSeconds(double(when.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpoch));
}

PropertyList PropertyList::dateFromReferenceSeconds(double seconds) { return PropertyList(Kind::Date, seconds); }

const PropertyList::Container *PropertyList::container() const
{
    if (mKind != Kind::Dictionary && mKind != Kind::Array) {
        return nullptr;
    }
    return std::get<std::shared_ptr<Container>>(mValue).get();
}

// Changes to a container must go through here. If another copy holds the same container, this
// value first gets its own clone, so the change does not show in that copy. Children in the clone
// go on sharing their own containers until they are changed in turn.
PropertyList::Container *PropertyList::mutableContainer()
{
    if (mKind != Kind::Dictionary && mKind != Kind::Array) {
        return nullptr;
    }
    auto &shared = std::get<std::shared_ptr<Container>>(mValue);
    if (shared.use_count() > 1) {
        shared = std::make_shared<Container>(*shared);
    }
    return shared.get();
}

qsizetype PropertyList::count() const
{
    const Container *c = container();
    return c ? qsizetype(c->values.size()) : 0;
}

// The pointer leads into the values vector, so it must not be kept across a later insert, which
// may move the elements. The same holds for at() and items().
const PropertyList *PropertyList::value(const QString &key) const
{
    if (mKind != Kind::Dictionary) {
        return nullptr;
    }
    const Container *c = container();
    const qsizetype i = c->find(key);
    return i < 0 ? nullptr : &c->values[size_t(i)];
}

const PropertyList *PropertyList::at(qsizetype index) const
{
    if (mKind != Kind::Array) {
        return nullptr;
    }
    const Container *c = container();
    if (index < 0 || size_t(index) >= c->values.size()) {
        return nullptr;
    }
    return &c->values[size_t(index)];
}

std::span<const PropertyList> PropertyList::items() const
{
    const Container *c = container();
    return c ? std::span<const PropertyList>(c->values) : std::span<const PropertyList>();
}

std::span<const QString> PropertyList::keys() const
{
    const Container *c = mKind == Kind::Dictionary ? container() : nullptr;
    return c ? std::span<const QString>(c->keys) : std::span<const QString>();
}

QStringList PropertyList::keyList() const
{
    const auto all = keys();
    return QStringList(all.begin(), all.end());
}

bool PropertyList::insert(const QString &key, PropertyList value)
{
    if (mKind != Kind::Dictionary) {
        return false;
    }
    Container *c = mutableContainer();
    const qsizetype existing = c->find(key);
    // Replacing a value leaves keys and index as they are, because the entry's position does not
    // change.
    if (existing >= 0) {
        c->values[size_t(existing)] = std::move(value);
        return true;
    }
    c->keys.push_back(key);
    c->values.push_back(std::move(value));
    const qsizetype size = qsizetype(c->keys.size());
    // With a threshold of 8, the ninth key builds the index over all nine entries; from the tenth
    // on, each new key is added alone, at position size - 1.
    if (size > kIndexThreshold) {
        if (c->index.isEmpty()) {
            c->index.reserve(size);
            for (qsizetype i = 0; i < size; ++i) {
                c->index.insert(c->keys[size_t(i)], i);
            }
        } else {
            c->index.insert(key, size - 1);
        }
    }
    return true;
}

bool PropertyList::append(PropertyList value)
{
    if (mKind != Kind::Array) {
        return false;
    }
    mutableContainer()->values.push_back(std::move(value));
    return true;
}

void PropertyList::reserve(qsizetype size)
{
    Container *c = mutableContainer();
    if (!c || size <= 0) {
        return;
    }
    c->values.reserve(size_t(size));
    if (mKind == Kind::Dictionary) {
        c->keys.reserve(size_t(size));
    }
}

std::optional<qint64> PropertyList::toInteger() const
{
    if (mKind == Kind::Integer) {
        return std::get<qint64>(mValue);
    }
    if (mKind == Kind::Real) {
        const double v = std::get<double>(mValue);
        // [-2^63, 2^63): the reals whose truncation is a 64-bit integer. NaN fails both tests.
        if (v >= -0x1p63 && v < 0x1p63) {
            return qint64(v);
        }
    }
    return std::nullopt;
}

std::optional<double> PropertyList::toReal() const
{
    if (mKind == Kind::Integer) {
        // Integers beyond 2^53 in magnitude may be rounded, as a double has 53 significant bits.
        return double(std::get<qint64>(mValue));
    }
    if (mKind == Kind::Real) {
        return std::get<double>(mValue);
    }
    return std::nullopt;
}

std::optional<float> PropertyList::toFloat() const
{
    if (mKind == Kind::Integer) {
        // Converted directly rather than through toReal, so the value is rounded only once. No
        // overflow test is needed: 2^63 is far below the float limit.
        return float(std::get<qint64>(mValue));
    }
    if (mKind != Kind::Real) {
        return std::nullopt;
    }
    const double v = std::get<double>(mValue);
    // A double beyond the float range has no defined conversion in C++; give what IEEE gives.
    if (std::fabs(v) >= kFloatOverflow) {
        return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    // NaN also arrives here, since it fails the comparison above, and stays NaN.
    return float(v);
}

bool PropertyList::toBool() const { return mKind == Kind::Boolean && std::get<bool>(mValue); }

QString PropertyList::toString() const
{
    return mKind == Kind::String ? std::get<QString>(mValue) : QString();
}

QByteArray PropertyList::toData() const
{
    return mKind == Kind::Data ? std::get<QByteArray>(mValue) : QByteArray();
}

std::optional<double> PropertyList::toReferenceSeconds() const
{
    if (mKind != Kind::Date) {
        return std::nullopt;
    }
    return std::get<double>(mValue);
}

QDateTime PropertyList::toDateTime() const
{
    const auto seconds = toReferenceSeconds();
    // The negated comparison also refuses NaN, which a plain "greater than" test would let through
    // to the integer conversion below.
    if (!seconds || !(std::fabs(*seconds) <= kMaxDateSeconds)) {
        return QDateTime();
    }
    // At the limit of 1e14 seconds this is about 1e17 ms, well inside qint64, so the cast is
    // defined. For example, 0.5 seconds gives 978307200500 ms.
    const double msecs = std::round((*seconds + double(kReferenceEpoch)) * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

bool operator==(const PropertyList &a, const PropertyList &b)
{
    if (a.mKind != b.mKind || a.isFloat32() != b.isFloat32()) {
        return false;
    }
    switch (a.mKind) {
    case PropertyList::Kind::Real:
    case PropertyList::Kind::Date:
        // Comparing bits makes a NaN equal to another with the same bits and keeps 0.0 and -0.0
        // apart; == on doubles does neither.
        return std::bit_cast<quint64>(std::get<double>(a.mValue)) == std::bit_cast<quint64>(std::get<double>(b.mValue));
    case PropertyList::Kind::Dictionary:
    case PropertyList::Kind::Array: {
        const auto *ca = a.container();
        const auto *cb = b.container();
        // Copies that still share one container are equal without a walk. Otherwise the children
        // are compared recursively through this operator; the index is left out because it follows
        // from the keys.
        return ca == cb || (ca->keys == cb->keys && ca->values == cb->values);
    }
    default:
        return a.mValue == b.mValue;
    }
}
