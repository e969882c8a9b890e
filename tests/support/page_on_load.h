// Copies of an exported page that act as a reader would once loaded, for
// tests and benchmarks that open them in headless Chromium.
#ifndef QUILLORY_TESTS_SUPPORT_PAGE_ON_LOAD_H
#define QUILLORY_TESTS_SUPPORT_PAGE_ON_LOAD_H

#include <filesystem>
#include <string>

// A copy of the page beside it, named `prefix` + its name, that runs
// `script` once loaded; empty when the page cannot be read or the copy
// written.
std::filesystem::path CopyRunningOnLoad(const std::filesystem::path& page, const std::string& prefix,
                                        const std::string& script);

// A copy of the page where, once loaded, the reader goes to the filter box
// (which makes the page's search text) and types the words, given encoded
// as in an address ("ann%20yes").
std::filesystem::path CopyTypingInTheFilterBox(const std::filesystem::path& page,
                                               const std::string& encoded_words);

#endif
