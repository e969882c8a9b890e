// How each record kind is written as a page: its file name, page title,
// column titles and the rows of one record. Described once, as data.
#ifndef QUILLORY_DOMAIN_EXPORT_LAYOUT_H
#define QUILLORY_DOMAIN_EXPORT_LAYOUT_H

#include "domain/export_table.h"

#include <functional>
#include <vector>

class NkBase;
class ExportTexts;

class ExportLayout {
public:
    // Appends the row or rows of one record, its value words in the language
    // of `texts`; `id` numbers the exported items from 1. Returns false,
    // adding nothing, when the record is not of the layout's kind.
    using RowWriter =
        std::function<bool(const NkBase& record, int id, const ExportTexts& texts, ExportTable& table)>;

    ExportLayout(const char* file_name, const char* page_title, std::vector<const char*> titles,
                 RowWriter add_rows);
    virtual ~ExportLayout() = default;

    // The layout of a kind of text records (below kFirstMediaKind); null for
    // media kinds and unknown codes.
    static const ExportLayout* Of(int kind);
    // Every layout, for the texts that are translated.
    static const std::vector<const ExportLayout*>& All();

    const char* file_name() const { return file_name_; }    // begins with "/", translated
    const char* page_title() const { return page_title_; }  // not translated
    const std::vector<const char*>& titles() const { return titles_; }  // translated
    // The column of the deleted mark ("Deleted"), the last one of every kind.
    size_t deleted_column() const;

    // Row 0 of the kind's table, in the language of `texts`.
    ExportRow TitleRow(const ExportTexts& texts) const;
    bool AddRows(const NkBase& record, int id, const ExportTexts& texts, ExportTable& table) const {
        return add_rows_(record, id, texts, table);
    }

private:
    const char* file_name_;
    const char* page_title_;
    std::vector<const char*> titles_;
    RowWriter add_rows_;
};

#endif
