// One writer per database of a sample backup. Each writes its database in
// the schema of the chosen iOS generation and counts what it wrote. A new
// kind of data gets a writer here and a line in the list of sample_backup.cpp.
#ifndef QUILLORY_SAMPLE_WRITERS_H
#define QUILLORY_SAMPLE_WRITERS_H

#include "backup_writer.h"
#include "sample_backup.h"
#include "sample_content.h"

namespace sample {

struct WriterContext {
    BackupWriter& writer;
    const SampleContent& content;
    const SampleOptions& options;
    SampleSummary& summary;
};

void WriteAddressBook(WriterContext& context);
void WriteCallHistory(WriterContext& context);
void WriteMessages(WriterContext& context);
void WriteNotes(WriterContext& context);
void WriteSafari(WriterContext& context);
void WriteCalendar(WriterContext& context);
void WriteReminders(WriterContext& context);
void WriteVoiceMemos(WriterContext& context);
void WritePhotos(WriterContext& context);

}  // namespace sample

#endif
