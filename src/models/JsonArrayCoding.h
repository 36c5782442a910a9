#pragma once

#include "models/JsonResult.h"

#include <QJsonArray>
#include <QList>

#include <type_traits>
#include <utility>

// A stored array of records reads as a whole: one element that fails makes the whole array fail,
// and the fault names the element's place.
template <typename Decode>
auto decodeJsonArray(const QJsonArray &array, Decode decode)
{
    using Record = std::remove_cvref_t<decltype(decode(QJsonValue()).value())>;
    QList<Record> records;
    records.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        auto result = decode(array.at(index));
        if (!result.ok())
            return JsonResult<QList<Record>>::failure(QStringLiteral("element %1: %2").arg(index).arg(result.error()));
        records.append(std::move(result.value()));
    }
    return JsonResult<QList<Record>>::success(std::move(records));
}

// Writing stops at the first element the encoder refuses.
template <typename Record, typename Encode>
JsonResult<QJsonArray> encodeJsonArray(const QList<Record> &records, Encode encode)
{
    QJsonArray array;
    for (qsizetype index = 0; index < records.size(); ++index) {
        auto result = encode(records.at(index));
        if (!result.ok())
            return JsonResult<QJsonArray>::failure(QStringLiteral("element %1: %2").arg(index).arg(result.error()));
        array.append(result.value());
    }
    return JsonResult<QJsonArray>::success(std::move(array));
}
