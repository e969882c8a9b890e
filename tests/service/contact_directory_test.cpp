// Finding the person behind a call's or a message's handle: which of the
// address book's numbers and addresses match, and who wins when several do.
#include "service/contact_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using service::ContactDirectory;
using service::ContactRecord;

ContactRecord Person(const std::string& first, std::vector<std::string> phones,
                     std::vector<std::string> emails = {}) {
    ContactRecord contact;
    contact.first = first;
    contact.phones = std::move(phones);
    contact.emails = std::move(emails);
    return contact;
}

TEST(ContactDirectoryTest, MatchesHandlesByDigitsAndAddresses) {
    const ContactDirectory directory({
        Person("", {"+1 555 000 1111"}),  // no name: never an answer
        Person("Ann", {"+1 (555) 123-4567", "911"}, {"Ann@Example.com"}),
        Person("Bob", {"555 123 4567"}),
        Person("Cy", {"+44 20 7946 0958"}),
        Person("Dee", {"+44 20 7946 0958", "0958"}),
        Person("Eve", {"+33 1 23 45 67 89 12 34 56"}),
    });
    const struct {
        std::string handle, name;
    } cases[] = {
        {"+15551234567", "Ann"},          // the same digits, however written
        {"5551234567", "Bob"},            // an exact match beats Ann's longer number
        {"1234567", "Ann"},               // only suffix matches: the first person
        {"+16661234567", ""},             // the same last seven digits, another number
        {"+1 555 000 1111", ""},          // its person has no name
        {"+442079460958", "Cy"},          // two people share it: the first
        {"0958", "Dee"},                  // fewer than seven digits: only the whole number
        {"958", ""},                      // ... never its end
        {"911", "Ann"},
        {"3456", ""},
        {"+33123456789123456", "Eve"},    // more digits than one integer holds
        {"123456789123456", "Eve"},       // without its country code
        {"ann@example.COM", "Ann"},       // addresses compare without case
        {"bob@example.com", ""},
        {"555 123 4567@example.com", ""}, // an address, though it holds digits
        {"no digits", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(directory.NameFor(c.handle), c.name) << c.handle;
}

TEST(ContactDirectoryTest, EmptyDirectoryKnowsNobody) {
    const ContactDirectory directory;
    EXPECT_EQ(directory.NameFor("+15551234567"), "");
    EXPECT_EQ(directory.NameFor("a@b.c"), "");
}

}  // namespace
