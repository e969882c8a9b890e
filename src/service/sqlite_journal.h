// A rollback journal beside a database: the images that pages had before the
// transaction that wrote the journal, each with its page number.
#ifndef QUILLORY_SERVICE_SQLITE_JOURNAL_H
#define QUILLORY_SERVICE_SQLITE_JOURNAL_H

#include "service/byte_source.h"

#include <cstdint>
#include <functional>
#include <string>

namespace service::sqlite {

// Visits the page images of every journal segment in `journal` whose pages
// are `page_size` bytes. A journal whose header was zeroed when its
// transaction committed (journal_mode=PERSIST) still holds its old pages; they
// are read from the first sector on while their page numbers make sense.
void ForEachJournalPage(const ByteSource& journal, std::uint32_t page_size, std::uint32_t max_page_number,
                        const std::function<void(std::uint32_t page_number, const std::string& page)>& visit);

}  // namespace service::sqlite

#endif
