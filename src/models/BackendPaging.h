#pragma once

#include <QtGlobal>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

// The paging members of the backend's list replies. They are carried, and must be well typed for
// a reply to read, but nothing asks for a page.
struct BackendPaging
{
    std::optional<qint64> total;
    std::optional<qint64> page;
    std::optional<qint64> perPage;
    std::optional<qint64> pages;

    static BackendPaging read(JsonObjectReader &reader);
    void write(JsonObjectWriter &writer) const;
};
