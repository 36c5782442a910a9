#pragma once

#include "support/LibraryStack.h"

#include "models/OnlineSong.h"

#include <QList>

#include <memory>
#include <utility>

class APIConfigService;
class LibraryNavigation;
class LyraboxViewModel;
class MultiSelectManager;
class NotificationCenter;
class OnlineMusicService;

// The real library services on a temporary home, for the screens' view models: the library stack
// with an empty music folder and the given imported songs (loaded before the constructor
// returns), a player whose online road only records what it is handed, the online catalogue
// client (on the address the test gives it), a selection, notices, the library navigation and the application view model.
struct LibraryServices : LibraryStack
{
    explicit LibraryServices(const QList<ImportedLibraryFixture::Entry> &imported,
                             const std::function<void(const QString &musicFolder)> &fillMusicFolder = {});
    ~LibraryServices();

    std::unique_ptr<APIConfigService> api;
    std::unique_ptr<OnlineMusicService> online;
    std::unique_ptr<MultiSelectManager> selection;
    std::unique_ptr<NotificationCenter> notifications;
    std::unique_ptr<LibraryNavigation> navigation;
    std::unique_ptr<LyraboxViewModel> viewModel;
    // What the player's online road was handed, in order.
    QList<std::pair<OnlineSong, QList<OnlineSong>>> onlinePlays;
};
