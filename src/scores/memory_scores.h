// Score files held in memory, for running the pass without a game
// directory: each open, read, rewind and close is noted as a line
// "<what> <file name>" in log.
#pragma once

#include "scores/scores.h"

#include <cstring>
#include <optional>
#include <string>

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

    std::unique_ptr<OpenScoreFile> open(ScoreFile file) override
    {
        note("open", file);
        if (!files_[index(file)])
            return nullptr;
        return std::make_unique<File>(*this, file);
    }

    std::string log;

private:
    class File : public OpenScoreFile {
    public:
        File(MemoryScoreFiles& owner, ScoreFile file) : owner_(owner), file_(file) {}
        ~File() override { owner_.note("close", file_); }
        long read(char* buf, std::size_t n) override
        {
            owner_.note("read", file_);
            if (owner_.failures_[index(file_)]) {
                error_ = *owner_.failures_[index(file_)];
                return -1;
            }
            const std::string& bytes = *owner_.files_[index(file_)];
            std::size_t take = n < bytes.size() - at_ ? n : bytes.size() - at_;
            std::memcpy(buf, bytes.data() + at_, take);
            at_ += take;
            return static_cast<long>(take);
        }
        void rewind() override
        {
            owner_.note("rewind", file_);
            at_ = 0;
            if (owner_.rewritten_[index(file_)])
                owner_.files_[index(file_)] = owner_.rewritten_[index(file_)];
        }
        const platform::Message& error() const override { return error_; }

    private:
        MemoryScoreFiles& owner_;
        ScoreFile file_;
        std::size_t at_ = 0;
        platform::Message error_;
    };

    static int index(ScoreFile file) { return static_cast<int>(file); }
    void note(const char* what, ScoreFile file)
    {
        log += std::string(what) + " " + fileName(file) + "\n";
    }

    std::optional<std::string> files_[kScoreFileCount];
    std::optional<std::string> failures_[kScoreFileCount];
    std::optional<std::string> rewritten_[kScoreFileCount];
};

// Messages kept as one text.
class MemoryMessages : public ScoreMessages {
public:
    void write(const char* t) override { text += t; }
    std::string text;
};

}  // namespace scores
