/*
 * Reads and writes the four optional paging integers of a list reply through the shared reader and
 * writer, so a mistyped value fails the enclosing reply.
 */
#include "models/BackendPaging.h"

#include "models/JsonObjectReader.h"
#include "models/JsonObjectWriter.h"

BackendPaging BackendPaging::read(JsonObjectReader &reader)
{
    BackendPaging paging;
    // Each stays absent when its key is missing, never zero.
    paging.total = reader.optionalInteger(QStringLiteral("total"));
    paging.page = reader.optionalInteger(QStringLiteral("page"));
    paging.pages = reader.optionalInteger(QStringLiteral("pages"));
    paging.perPage = reader.optionalInteger(QStringLiteral("per_page"));
    return paging;
}

void BackendPaging::write(JsonObjectWriter &writer) const
{
    writer.writeOptionalInteger(QStringLiteral("total"), total);
    writer.writeOptionalInteger(QStringLiteral("page"), page);
    writer.writeOptionalInteger(QStringLiteral("pages"), pages);
    writer.writeOptionalInteger(QStringLiteral("per_page"), perPage);
}
