#pragma once

#include "server/crypto.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rummy::server {

struct Account {
    std::int64_t row = 0; ///< The database's own number, which grows with the account's age.
    std::string title;
    std::string playerId;
    std::string displayName;
    std::int64_t coins = 0;
};

struct StoredUserData {
    std::string value;
    bool isPublic = false;
    std::int64_t updated = 0; ///< Seconds since 1970.
};

/// The accounts on disk. Every query takes its values as parameters. Only the database worker uses it, and
/// it writes only inside `begin` and `commit`; each request of a batch in its own savepoint.
class Store {
public:
    /// Opens or makes the database; ":memory:" keeps it in memory. Throws `SQLite::Exception` when the file
    /// cannot be opened, is no database of this server, or another server has it open.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void begin();
    void commit();
    void rollback();
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();

    std::optional<Account> accountByLogin(const Digest& login);
    std::optional<Account> accountByPlayerId(const std::string& title, const std::string& playerId);
    std::optional<Account> accountByRow(std::int64_t row);
    bool isPlayerIdTaken(const std::string& playerId);
    Account createAccount(const std::string& title, const Digest& login, const std::string& playerId,
                          std::int64_t coins, std::int64_t now);
    void setDisplayName(std::int64_t row, const std::string& name);
    void setCoins(std::int64_t row, std::int64_t coins);

    std::map<std::string, StoredUserData> userData(std::int64_t row);
    void putUserData(std::int64_t row, const std::string& key, const StoredUserData& data);
    void removeUserData(std::int64_t row, const std::string& key);

    std::map<std::string, std::int64_t> statistics(std::int64_t row);
    void setStatistic(std::int64_t row, const std::string& name, std::int64_t value);
    /// Every statistic of every account, for the leaderboards built at start.
    void forEachStatistic(const std::function<void(const std::string& title, const std::string& name,
                                                   std::int64_t account, std::int64_t value)>& visit);

    /// In the order in which they were added.
    std::vector<Account> friends(std::int64_t row);
    bool isFriend(std::int64_t row, std::int64_t other);
    void addFriend(std::int64_t row, std::int64_t other, std::int64_t now);

    void addEvent(std::int64_t row, const std::string& name, const std::string& body, std::int64_t now);

private:
    void makeSchema();
    static Account readAccount(SQLite::Statement& query);

    SQLite::Database mDatabase;
    struct Statements;
    std::unique_ptr<Statements> mStatements;
};

} // namespace rummy::server
