/*
 * Turns each table line into an Entry that names its group and member as text.
 */
#include "platform/images/AppIcons.h"

QList<AppIcons::Entry> AppIcons::all()
{
#define LYRABOX_APP_ICON_ENTRY(group, member, symbol) Entry{u"" #group, u"" #member, group::member},
    return {LYRABOX_APP_ICONS(LYRABOX_APP_ICON_ENTRY)};
#undef LYRABOX_APP_ICON_ENTRY
}
