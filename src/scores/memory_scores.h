// Score files held in memory, for running the pass without a game
// directory: each open, read, rewind and close is noted as a line
// "<what> <file name>" in log. A read delivers all it is asked for that the
// file still has, or less where readSizes says so.
#pragma once

#include "scores/scores.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace scores {

class MemoryScoreFiles : public ScoreFileSource {
public:
    // A file not given cannot be opened.
    void give(ScoreFile file, std::string bytes) { files_[index(file)] = std::move(bytes); }
    // The file holds these bytes from its first rewind on, as a file the
    // game rewrites between two readings.
    void changeOnRewind(ScoreFile file, std::string bytes) { rewritten_[index(file)] = std::move(bytes); }
    // Every read of the file fails for this reason.
    void failReads(ScoreFile file, std::string reason) { failures_[index(file)] = std::move(reason); }

    OpenScoreFile* open(ScoreFile file) override
    {
        note("open", file);
        if (!files_[index(file)])
            return nullptr;
        return &open_[index(file)].emplace(*this, file);
    }
    void close(ScoreFile file) override { open_[index(file)].reset(); }

    std::string log;
    // Off, nothing is noted: for the fuzz targets, whose short reads would
    // note a line for every byte.
    bool keepLog = true;
    // The most each read delivers, taken in turn and from the start again
    // (each at least 1), as a pipe or a network file system may deliver
    // less than asked; empty for no limit.
    std::vector<std::size_t> readSizes;
    // Off, readSizes holds for the first reads only, one size each, and
    // every read after them delivers all it is asked for.
    bool repeatReadSizes = true;

private:
    class File : public OpenScoreFile {
    public:
        File(MemoryScoreFiles& owner, ScoreFile file) : owner_(&owner), file_(file) {}
        ~File() override { owner_->note("close", file_); }
        long read(char* buf, std::size_t n) override
        {
            owner_->note("read", file_);
            if (owner_->failures_[index(file_)]) {
                error_ = *owner_->failures_[index(file_)];
                return -1;
            }
            const std::string& bytes = *owner_->files_[index(file_)];
            std::size_t take = n < bytes.size() - at_ ? n : bytes.size() - at_;
            if (!owner_->readSizes.empty() &&
                (owner_->repeatReadSizes || owner_->reads_ < owner_->readSizes.size())) {
                const std::size_t most = owner_->readSizes[owner_->reads_++ % owner_->readSizes.size()];
                take = take < most ? take : most;
            }
            std::memcpy(buf, bytes.data() + at_, take);
            at_ += take;
            return static_cast<long>(take);
        }
        void rewind() override
        {
            owner_->note("rewind", file_);
            at_ = 0;
            if (owner_->rewritten_[index(file_)])
                owner_->files_[index(file_)] = owner_->rewritten_[index(file_)];
        }
        const platform::Message& error() const override { return error_; }

    private:
        MemoryScoreFiles* owner_;
        ScoreFile file_;
        std::size_t at_ = 0;
        platform::Message error_;
    };

    static int index(ScoreFile file) { return static_cast<int>(file); }
    void note(const char* what, ScoreFile file)
    {
        if (!keepLog)
            return;
        log.append(what).append(" ").append(fileName(file)).append("\n");
    }

    std::optional<std::string> files_[kScoreFileCount];
    std::optional<std::string> failures_[kScoreFileCount];
    std::optional<std::string> rewritten_[kScoreFileCount];
    std::optional<File> open_[kScoreFileCount];
    std::size_t reads_ = 0;
};

// Messages kept as one text.
class MemoryMessages : public ScoreMessages {
public:
    void write(const char* t) override { text += t; }
    std::string text;
};

}  // namespace scores
