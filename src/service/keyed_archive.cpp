#include "service/keyed_archive.h"

#include "service/binary_plist.h"
#include "service/plist_value.h"

namespace service {
namespace {

// The object a UID item refers to, or null.
plist_t Dereference(plist_t objects, plist_t uid) {
    if (!uid || plist_get_node_type(uid) != PLIST_UID) return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(uid, &index);
    if (index >= plist_array_get_size(objects)) return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(index));
}

// The root object of an archive: $top's "root" UID resolved through
// $objects. Null when the blob is no keyed archive.
plist_t ArchiveRoot(plist_t archive) {
    if (!archive || plist_get_node_type(archive) != PLIST_DICT) return nullptr;
    plist_t objects = plist_dict_get_item(archive, "$objects");
    plist_t top = plist_dict_get_item(archive, "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top || plist_get_node_type(top) != PLIST_DICT) {
        return nullptr;
    }
    plist_t root = plist_dict_get_item(top, "root");
    if (!root || plist_get_node_type(root) != PLIST_UID) return nullptr;
    uint64_t index = 0;
    plist_get_uid_val(root, &index);
    if (index >= plist_array_get_size(objects)) return nullptr;
    return plist_array_get_item(objects, static_cast<uint32_t>(index));
}

std::optional<std::int64_t> DictInt64(plist_t dict, const char* key) {
    std::optional<std::uint64_t> value = DictUint(dict, key);
    if (!value || *value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(*value);
}

// The root object through $top and $objects without building a tree: this
// runs for every file a folder listing finds.
std::optional<ArchivedFileFacts> ReadFactsDirectly(std::string_view blob) {
    std::optional<BinaryPlist> plist = BinaryPlist::Open(blob);
    if (!plist) return std::nullopt;
    std::optional<BinaryPlist::Ref> top = plist->Find(plist->top(), "$top");
    std::optional<BinaryPlist::Ref> root = top ? plist->Find(*top, "root") : std::nullopt;
    std::optional<std::uint64_t> index = root ? plist->Uid(*root) : std::nullopt;
    std::optional<BinaryPlist::Ref> objects = index ? plist->Find(plist->top(), "$objects") : std::nullopt;
    std::optional<BinaryPlist::Ref> file = objects ? plist->Item(*objects, *index) : std::nullopt;
    std::optional<BinaryPlist::Ref> size = file ? plist->Find(*file, "Size") : std::nullopt;
    if (!size) return std::nullopt;
    std::optional<std::uint64_t> length = plist->Uint(*size);
    if (!length) return std::nullopt;
    ArchivedFileFacts facts;
    facts.size = static_cast<std::int64_t>(*length);  // Uint() holds no value with the top bit set
    for (const char* key : {"Birth", "LastModified"}) {
        std::optional<BinaryPlist::Ref> item = plist->Find(*file, key);
        std::optional<std::uint64_t> time = item ? plist->Uint(*item) : std::nullopt;
        if (time && *time > 0) {
            facts.unix_time = static_cast<std::int64_t>(*time);
            break;
        }
    }
    return facts;
}

}  // namespace

std::optional<ArchivedFile> ReadArchivedFile(std::string_view blob) {
    PlistPtr archive = ParsePlist(blob);
    plist_t file = ArchiveRoot(archive.get());
    if (!file || plist_get_node_type(file) != PLIST_DICT) return std::nullopt;
    plist_t objects = plist_dict_get_item(archive.get(), "$objects");
    ArchivedFile facts;
    facts.size = DictInt64(file, "Size");
    // An archived NSData: {"NS.data": bytes}.
    facts.encryption_key = DictData(Dereference(objects, plist_dict_get_item(file, "EncryptionKey")), "NS.data");
    return facts;
}

ArchivedFileFacts ReadArchivedFileFacts(std::string_view blob) {
    if (std::optional<ArchivedFileFacts> facts = ReadFactsDirectly(blob)) {
        // Only archives of encrypted backups carry a key; those few take the
        // full parser for it.
        if (blob.find("EncryptionKey") != std::string_view::npos) {
            if (std::optional<ArchivedFile> keyed = ReadArchivedFile(blob))
                facts->encryption_key = std::move(keyed->encryption_key);
        }
        return *facts;
    }
    // Archives of another shape (an XML plist, a size of another type) go
    // through the full parser.
    PlistPtr archive = ParsePlist(blob);
    plist_t file = ArchiveRoot(archive.get());
    ArchivedFileFacts facts;
    facts.size = DictInt64(file, "Size");
    for (const char* key : {"Birth", "LastModified"}) {
        std::optional<std::int64_t> time = DictInt64(file, key);
        if (time && *time > 0) {
            facts.unix_time = time;
            break;
        }
    }
    if (file) {
        plist_t objects = plist_dict_get_item(archive.get(), "$objects");
        facts.encryption_key =
            DictData(Dereference(objects, plist_dict_get_item(file, "EncryptionKey")), "NS.data");
    }
    return facts;
}

}  // namespace service
