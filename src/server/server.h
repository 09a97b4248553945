#pragma once

#include "server/account_service.h"
#include "server/chat_service.h"
#include "server/config.h"
#include "server/core.h"
#include "server/room_service.h"
#include "server/sessions.h"
#include "server/store.h"

#include <filesystem>

namespace rummy::server {

/// The whole server but its sockets and threads: the database, the tickets, the services (the accounts,
/// the rooms and the chat) and the core that routes to them. The listener and the database worker run it for
/// real; a test's loopback drives it itself.
class Server {
public:
    /// Opens the database (throwing `SQLite::Exception` or `std::runtime_error` when it cannot) and builds
    /// the leaderboards from it.
    Server(const std::filesystem::path& database, Config config, LogSink log = {});

    Core& core() { return mCore; }
    Sessions& sessions() { return mSessions; }
    RoomService& rooms() { return mRooms; }
    ChatService& chat() { return mChat; }
    const Config& config() const { return mConfig; }

private:
    Config mConfig;
    Store mStore;
    Sessions mSessions;
    AccountService mAccounts;
    Core mCore;
    RoomService mRooms;
    ChatService mChat;
};

} // namespace rummy::server
