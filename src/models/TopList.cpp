/*
 * Builds a chart from one reply item, taking the item's displayed update frequency.
 */
#include "models/TopList.h"

#include "models/TopListsResponse.h"

TopList::TopList(const TopListItem &item, MusicPlatform platform)
    : m_id(item.id)
    , m_name(item.name)
    , m_updateFrequency(item.displayFrequency())
    , m_platform(platform)
{
}
