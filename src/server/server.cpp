/*
 * Builds the server's parts and registers accounts, rooms and chat with the core; the chat is also
 * given the rooms.
 */
#include "server/server.h"

namespace rummy::server {

Server::Server(const std::filesystem::path& database, Config config, LogSink log)
    : mConfig(std::move(config)), mStore(database), mAccounts(mConfig, mStore, mSessions),
      mCore(mConfig, mStore, mSessions, std::move(log)), mRooms(mCore), mChat(mCore, mRooms) {
    mCore.addService(mAccounts);
    mCore.addService(mRooms);
    mCore.addService(mChat);
}

} // namespace rummy::server
