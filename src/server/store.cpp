/*
 * Keeps the server's data in SQLite: it opens the file, creates the tables in a fresh one, and
 * answers queries from statements prepared once and reused. A query method takes a Use guard,
 * binds parameters counted from 1, then runs the statement and reads columns counted from 0. The
 * write methods open no transaction themselves; the caller puts begin and commit round a batch and
 * a savepoint round each request in it. The connection and the statements are shared without a
 * lock, so calls must not overlap.
 */
#include "server/store.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <stdexcept>

namespace rummy::server {

namespace {

// Written to the file's user_version once the tables are made. SQLite gives a new file 0, so this
// must never be 0, or a fresh file could not be told from a finished one.
constexpr int SCHEMA_VERSION = 1;

// The primary keys of user_data and statistics start with the account, and WITHOUT ROWID stores
// the rows in that order, so one account's rows are read as a single range. The ON CONFLICT
// clauses of the statements below name these same keys and fail to prepare without them.
constexpr const char* SCHEMA = R"(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    login BLOB NOT NULL UNIQUE,
    player_id TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL DEFAULT '',
    coins INTEGER NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE user_data (
    account INTEGER NOT NULL,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    public INTEGER NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (account, key)
) WITHOUT ROWID;
CREATE TABLE statistics (
    account INTEGER NOT NULL,
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (account, name)
) WITHOUT ROWID;
CREATE TABLE friends (
    id INTEGER PRIMARY KEY,
    account INTEGER NOT NULL,
    friend INTEGER NOT NULL,
    added INTEGER NOT NULL,
    UNIQUE (account, friend)
);
CREATE TABLE events (
    id INTEGER PRIMARY KEY,
    account INTEGER NOT NULL,
    name TEXT NOT NULL,
    body TEXT NOT NULL,
    time INTEGER NOT NULL
);
)";

// The order is a contract with readAccount, which reads by position. The friends query spells out
// the same five columns under its alias and must change along with this.
constexpr const char* ACCOUNT_COLUMNS = "id, title, player_id, display_name, coins";

/// Leaves the statement ready for its next use however the use ends.
class Use {
public:
    explicit Use(SQLite::Statement& statement) : mStatement(statement) {}
    // tryReset returns an error code instead of throwing, which matters here because the
    // destructor also runs while an exception from a failed step unwinds. Without the reset the
    // statement would stay in mid-query, and SQLite would refuse the next bind.
    ~Use() { mStatement.tryReset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    SQLite::Statement* operator->() { return &mStatement; }
    SQLite::Statement& operator*() { return mStatement; }

private:
    SQLite::Statement& mStatement;
};

// Binds the bytes as a BLOB, as the login column holds them. SQLite never finds a BLOB equal to a
// TEXT, even with the same bytes, so a digest bound as a string would match nothing.
void bindDigest(SQLite::Statement& statement, int index, const Digest& digest) {
    statement.bind(index, digest.data(), static_cast<int>(digest.size()));
}

} // namespace

// All statements are prepared in the constructor, so the tables must exist by then, and SQL that
// does not fit them fails at start instead of at its first use.
struct Store::Statements {
    explicit Statements(SQLite::Database& db)
        : accountByLogin(db, std::string("SELECT ") + ACCOUNT_COLUMNS + " FROM accounts WHERE login = ?"),
          accountByPlayerId(db, std::string("SELECT ") + ACCOUNT_COLUMNS +
                                    " FROM accounts WHERE player_id = ? AND title = ?"),
          accountByRow(db, std::string("SELECT ") + ACCOUNT_COLUMNS + " FROM accounts WHERE id = ?"),
          isPlayerIdTaken(db, "SELECT 1 FROM accounts WHERE player_id = ?"),
          createAccount(
              db, "INSERT INTO accounts (title, login, player_id, coins, created) VALUES (?, ?, ?, ?, ?)"),
          setDisplayName(db, "UPDATE accounts SET display_name = ? WHERE id = ?"),
          setCoins(db, "UPDATE accounts SET coins = ? WHERE id = ?"),
          userData(db, "SELECT key, value, public, updated FROM user_data WHERE account = ?"),
          putUserData(db,
                      "INSERT INTO user_data (account, key, value, public, updated) VALUES (?, ?, ?, ?, ?) "
                      "ON CONFLICT (account, key) DO UPDATE SET value = excluded.value, "
                      "public = excluded.public, updated = excluded.updated"),
          removeUserData(db, "DELETE FROM user_data WHERE account = ? AND key = ?"),
          statistics(db, "SELECT name, value FROM statistics WHERE account = ?"),
          setStatistic(db, "INSERT INTO statistics (account, name, value) VALUES (?, ?, ?) "
                           "ON CONFLICT (account, name) DO UPDATE SET value = excluded.value"),
          everyStatistic(db, "SELECT a.title, s.name, s.account, s.value FROM statistics s "
                             "JOIN accounts a ON a.id = s.account"),
          friends(db, std::string("SELECT a.id, a.title, a.player_id, a.display_name, a.coins FROM friends f "
                                  "JOIN accounts a ON a.id = f.friend WHERE f.account = ? ORDER BY f.id")),
          isFriend(db, "SELECT 1 FROM friends WHERE account = ? AND friend = ?"),
          addFriend(db, "INSERT INTO friends (account, friend, added) VALUES (?, ?, ?)"),
          addEvent(db, "INSERT INTO events (account, name, body, time) VALUES (?, ?, ?, ?)") {}

    SQLite::Statement accountByLogin;
    SQLite::Statement accountByPlayerId;
    SQLite::Statement accountByRow;
    SQLite::Statement isPlayerIdTaken;
    SQLite::Statement createAccount;
    SQLite::Statement setDisplayName;
    SQLite::Statement setCoins;
    SQLite::Statement userData;
    SQLite::Statement putUserData;
    SQLite::Statement removeUserData;
    SQLite::Statement statistics;
    SQLite::Statement setStatistic;
    SQLite::Statement everyStatistic;
    SQLite::Statement friends;
    SQLite::Statement isFriend;
    SQLite::Statement addFriend;
    SQLite::Statement addEvent;
};

Store::Store(const std::filesystem::path& file)
    : mDatabase(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    // One server owns the file: a second one fails to start rather than share it.
    mDatabase.exec("PRAGMA locking_mode = EXCLUSIVE");
    // The journal mode cannot change inside a transaction, so this runs before makeSchema begins
    // one. A database in memory keeps its own journal mode.
    mDatabase.exec("PRAGMA journal_mode = WAL");
    // In WAL mode FULL syncs the log at each commit, so a committed batch survives a power loss.
    mDatabase.exec("PRAGMA synchronous = FULL");
    makeSchema();
    mStatements = std::make_unique<Statements>(mDatabase);
}

// Defined here because unique_ptr needs the complete Statements to delete it. Members are
// destroyed in reverse order, so the statements are finalized before the connection closes.
Store::~Store() = default;

// The version check and the creation share one transaction: a failure halfway leaves version 0 and
// no tables, and the next start begins afresh.
void Store::makeSchema() {
    begin();
    const int version = mDatabase.execAndGet("PRAGMA user_version").getInt();
    if (version == 0) {
        mDatabase.exec(SCHEMA);
        mDatabase.exec("PRAGMA user_version = " + std::to_string(SCHEMA_VERSION));
    } else if (version != SCHEMA_VERSION) {
        rollback();
        throw std::runtime_error("the database was made by another version of the server");
    }
    commit();
}

// IMMEDIATE takes the write lock now, so a conflict shows here and not at the first write in the
// middle of a batch. SQLite does not nest BEGIN: a second one before commit or rollback throws.
void Store::begin() {
    mDatabase.exec("BEGIN IMMEDIATE");
}

void Store::commit() {
    mDatabase.exec("COMMIT");
}

// Autocommit is non-zero when no transaction is open. SQLite may already have rolled back by
// itself, after a full disk for example, and a plain ROLLBACK would then throw over the first
// error.
void Store::rollback() {
    if (mDatabase.getHandle() == nullptr || sqlite3_get_autocommit(mDatabase.getHandle()) != 0) return;
    mDatabase.exec("ROLLBACK");
}

// The fixed name can serve every request because each savepoint is released before the next one is
// set.
void Store::savepoint() {
    mDatabase.exec("SAVEPOINT request");
}

// Only folds the request's changes into the batch; they reach the disk for good with commit, and
// rollback still undoes them.
void Store::releaseSavepoint() {
    mDatabase.exec("RELEASE request");
}

// ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to remove it;
// otherwise the next request's savepoint would nest inside it.
void Store::rollbackToSavepoint() {
    mDatabase.exec("ROLLBACK TO request");
    mDatabase.exec("RELEASE request");
}

// Needs a current row, so call it only after executeStep has returned true. The strings are copied
// and outlive the statement's reset.
Account Store::readAccount(SQLite::Statement& query) {
    return {query.getColumn(0).getInt64(), query.getColumn(1).getString(), query.getColumn(2).getString(),
            query.getColumn(3).getString(), query.getColumn(4).getInt64()};
}

std::optional<Account> Store::accountByLogin(const Digest& login) {
    Use query(mStatements->accountByLogin);
    bindDigest(*query, 1, login);
    if (!query->executeStep()) return std::nullopt;
    return readAccount(*query);
}

std::optional<Account> Store::accountByPlayerId(const std::string& title, const std::string& playerId) {
    Use query(mStatements->accountByPlayerId);
    // The SQL names player_id before title, the reverse of this method's parameters.
    query->bind(1, playerId);
    query->bind(2, title);
    if (!query->executeStep()) return std::nullopt;
    return readAccount(*query);
}

std::optional<Account> Store::accountByRow(std::int64_t row) {
    Use query(mStatements->accountByRow);
    query->bind(1, row);
    if (!query->executeStep()) return std::nullopt;
    return readAccount(*query);
}

// Looks across all titles, unlike accountByPlayerId, because player_id is unique over the whole
// table.
bool Store::isPlayerIdTaken(const std::string& playerId) {
    Use query(mStatements->isPlayerIdTaken);
    query->bind(1, playerId);
    return query->executeStep();
}

// A login or player id already in the table breaks a UNIQUE constraint, and exec throws. The
// result is put together from the arguments and the new row number, with no second query; its
// empty display name repeats the column's default.
Account Store::createAccount(const std::string& title, const Digest& login, const std::string& playerId,
                             std::int64_t coins, std::int64_t now) {
    Use query(mStatements->createAccount);
    query->bind(1, title);
    bindDigest(*query, 2, login);
    query->bind(3, playerId);
    query->bind(4, coins);
    query->bind(5, now);
    query->exec();
    return {mDatabase.getLastInsertRowid(), title, playerId, "", coins};
}

// An unknown row updates nothing and raises no error, here and in setCoins.
void Store::setDisplayName(std::int64_t row, const std::string& name) {
    Use query(mStatements->setDisplayName);
    query->bind(1, name);
    query->bind(2, row);
    query->exec();
}

// Stores the new total, not a difference: to add 50 to 200, pass 250.
void Store::setCoins(std::int64_t row, std::int64_t coins) {
    Use query(mStatements->setCoins);
    query->bind(1, coins);
    query->bind(2, row);
    query->exec();
}

std::map<std::string, StoredUserData> Store::userData(std::int64_t row) {
    Use query(mStatements->userData);
    query->bind(1, row);
    std::map<std::string, StoredUserData> data;
    while (query->executeStep()) {
        data.emplace(query->getColumn(0).getString(),
                     StoredUserData{query->getColumn(1).getString(), query->getColumn(2).getInt() != 0,
                                    query->getColumn(3).getInt64()});
    }
    return data;
}

// Inserts the key, or overwrites its value, visibility and time when the account already has it.
void Store::putUserData(std::int64_t row, const std::string& key, const StoredUserData& data) {
    Use query(mStatements->putUserData);
    query->bind(1, row);
    query->bind(2, key);
    query->bind(3, data.value);
    query->bind(4, data.isPublic ? 1 : 0);
    query->bind(5, data.updated);
    query->exec();
}

// Removing a key that is not there is no error.
void Store::removeUserData(std::int64_t row, const std::string& key) {
    Use query(mStatements->removeUserData);
    query->bind(1, row);
    query->bind(2, key);
    query->exec();
}

std::map<std::string, std::int64_t> Store::statistics(std::int64_t row) {
    Use query(mStatements->statistics);
    query->bind(1, row);
    std::map<std::string, std::int64_t> values;
    while (query->executeStep())
        values.emplace(query->getColumn(0).getString(), query->getColumn(1).getInt64());
    return values;
}

// Overwrites the earlier value; a caller that wants a best or a sum must work it out first.
void Store::setStatistic(std::int64_t row, const std::string& name, std::int64_t value) {
    Use query(mStatements->setStatistic);
    query->bind(1, row);
    query->bind(2, name);
    query->bind(3, value);
    query->exec();
}

// The statement is still in mid-query while visit runs, so visit must not call this method again.
// The rows come in no promised order, and the join passes over statistics whose account has no
// row.
void Store::forEachStatistic(
    const std::function<void(const std::string&, const std::string&, std::int64_t, std::int64_t)>& visit) {
    Use query(mStatements->everyStatistic);
    while (query->executeStep()) {
        visit(query->getColumn(0).getString(), query->getColumn(1).getString(),
              query->getColumn(2).getInt64(), query->getColumn(3).getInt64());
    }
}

std::vector<Account> Store::friends(std::int64_t row) {
    Use query(mStatements->friends);
    query->bind(1, row);
    std::vector<Account> accounts;
    while (query->executeStep()) accounts.push_back(readAccount(*query));
    return accounts;
}

// Asks in one direction only: that row has other as a friend says nothing about the reverse.
bool Store::isFriend(std::int64_t row, std::int64_t other) {
    Use query(mStatements->isFriend);
    query->bind(1, row);
    query->bind(2, other);
    return query->executeStep();
}

// Adds one direction. A pair already present breaks UNIQUE (account, friend) and throws.
void Store::addFriend(std::int64_t row, std::int64_t other, std::int64_t now) {
    Use query(mStatements->addFriend);
    query->bind(1, row);
    query->bind(2, other);
    query->bind(3, now);
    query->exec();
}

void Store::addEvent(std::int64_t row, const std::string& name, const std::string& body, std::int64_t now) {
    Use query(mStatements->addEvent);
    query->bind(1, row);
    query->bind(2, name);
    query->bind(3, body);
    query->bind(4, now);
    query->exec();
}

} // namespace rummy::server
