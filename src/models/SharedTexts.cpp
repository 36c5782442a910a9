/*
 * Looks the text up in the set and hands back the stored equal copy, storing the given text itself
 * the first time it is seen.
 */
#include "models/SharedTexts.h"

QString SharedTexts::shared(const QString &text)
{
    const auto found = m_texts.constFind(text);
    if (found != m_texts.cend())
        return *found;
    m_texts.insert(text);
    return text;
}

std::optional<QString> SharedTexts::shared(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(shared(*text)) : std::nullopt;
}
