// A stand-in for the recovery service in tests of the adapter: it answers
// ListBackups, GetKindData and ReadKindRecords from what the test scripted.
#ifndef QUILLORY_TESTS_DOMAIN_SCRIPTED_SERVICE_H
#define QUILLORY_TESTS_DOMAIN_SCRIPTED_SERVICE_H

#include "domain/domain_ib.h"
#include "domain/recovery_service.h"

#include <plist/plist.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

class ScriptedService {
public:
    ScriptedService() {
        table_.ListBackups = &ListBackups;
        table_.Reserved = nullptr;
        table_.GetKindData = &GetKindData;
        table_.ReadKindRecords = &ReadKindRecords;
        current_ = this;
        previous_ = DomainIB::SetService(&table_);
    }
    ~ScriptedService() {
        DomainIB::SetService(previous_);
        current_ = nullptr;
        for (plist_t answer : answers_) {
            if (answer) plist_free(answer);
        }
    }

    void AddBackup(const char* name, const char* date, const char* serial) {
        entries_.push_back(BackupEntry{name, date, serial, nullptr, nullptr});
        for (size_t i = 0; i + 1 < entries_.size(); ++i) entries_[i].next = &entries_[i + 1];
    }
    // The array GetKindData answers for a kind (copied per call); null
    // answers null.
    void SetKind(int kind, plist_t array) { answers_[static_cast<size_t>(kind)] = array; }

    std::vector<int> asked;  // kinds in the order they were asked for
    std::vector<BackupEntry*> asked_entries;

private:
    static BackupEntry* ListBackups() {
        return current_->entries_.empty() ? nullptr : &current_->entries_[0];
    }
    static plist_t GetKindData(BackupEntry* entry, int kind) {
        std::lock_guard<std::mutex> lock(current_->mutex_);
        current_->asked.push_back(kind);
        current_->asked_entries.push_back(entry);
        plist_t answer = current_->answers_[static_cast<size_t>(kind)];
        return answer ? plist_copy(answer) : nullptr;
    }

    // The scripted array's records one at a time, as the real service hands
    // them over; nothing is carved.
    static bool ReadKindRecords(BackupEntry* entry, int kind, bool, const std::atomic<bool>*, KindRecordTake take,
                                void* context) {
        plist_t answer = GetKindData(entry, kind);
        if (!answer) return false;
        for (uint32_t i = 0; i < plist_array_get_size(answer); ++i)
            take(context, kLiveRecord, plist_array_get_item(answer, i));
        take(context, kLiveRecordsEnd, nullptr);
        plist_free(answer);
        return true;
    }

    static inline ScriptedService* current_ = nullptr;
    RecoveryService table_{};
    RecoveryService* previous_ = nullptr;
    std::vector<BackupEntry> entries_;
    std::array<plist_t, 10> answers_{};
    std::mutex mutex_;
};

#endif
