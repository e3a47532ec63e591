#include "store/PairTokenizer.h"

#include <sqlite3.h>

namespace PairTokenizer {

namespace {

// The bytes of the UTF-8 character that begins with lead: a byte that begins
// no character counts as one, as the engine's LIKE steps over it.
int characterBytes(unsigned char lead)
{
    if (lead < 0xc0)
        return 1;
    if (lead < 0xe0)
        return 2;
    if (lead < 0xf0)
        return 3;
    return 4;
}

// Where the character at position begins the next one; a character cut
// short by the end of the text ends there.
int nextCharacter(const char* text, int size, int position)
{
    int next = position + characterBytes(static_cast<unsigned char>(text[position]));
    return next > size ? size : next;
}

// The tokenizer keeps no state: one instance stands for every table.
int create(void*, const char**, int, Fts5Tokenizer** tokenizer)
{
    static int instance = 0;
    *tokenizer = reinterpret_cast<Fts5Tokenizer*>(&instance);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int, const char* text, int size,
             int (*token)(void*, int, const char*, int, int, int))
{
    if (text == nullptr || size < 2)
        return SQLITE_OK;
    // A term is at most two characters of four bytes.
    char term[8];
    int first = 0;
    int second = nextCharacter(text, size, first);
    while (second < size) {
        const int end = nextCharacter(text, size, second);
        const int length = end - first;
        for (int i = 0; i < length; ++i) {
            const char c = text[first + i];
            term[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        }
        const int rc = token(context, 0, term, length, first, end);
        if (rc != SQLITE_OK)
            return rc;
        first = second;
        second = end;
    }
    return SQLITE_OK;
}

fts5_api* fts5Of(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &stmt, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(stmt, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return api;
}

} // namespace

void registerTokenizer(sqlite3* db)
{
    fts5_api* api = fts5Of(db);
    if (api == nullptr)
        return;
    fts5_tokenizer tokenizer{create, destroy, tokenize};
    api->xCreateTokenizer(api, kName, nullptr, &tokenizer, nullptr);
}

} // namespace PairTokenizer
