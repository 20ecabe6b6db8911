// Reads typed values off a fuzzer's input, front to back; past the end every
// value reads as zero, so a target never runs out of input mid-way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }

    template <class T>
    T take() {
        T value{};
        const size_t n = size_ - at_ < sizeof(T) ? size_ - at_ : sizeof(T);
        if (n) std::memcpy(&value, data_ + at_, n);
        at_ += n;
        return value;
    }

    // Up to `most` bytes as text (may hold zeros and any other byte).
    std::string text(size_t most) {
        const size_t length = take<uint8_t>() % (most + 1);
        const size_t n = size_ - at_ < length ? size_ - at_ : length;
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
