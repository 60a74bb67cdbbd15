// Reusable buffers for walks that may start again inside themselves (a message handler sends a
// message, waking an object wakes another): each nesting depth has its own buffer, kept between
// calls, so a walk allocates nothing once the buffers have grown.
#pragma once

#include <deque>
#include <vector>

namespace bt::detail
{
template <class T>
class ScratchStack
{
public:
    // The buffer of the next depth, empty, for as long as the lease lives.
    class Lease
    {
    public:
        explicit Lease(ScratchStack& stack) : _stack(stack), _buffer(stack.take()) {}
        ~Lease() { _stack.give(); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const { return _buffer; }
        std::vector<T>* operator->() const { return &_buffer; }

    private:
        ScratchStack& _stack;
        std::vector<T>& _buffer;
    };

    Lease lease() { return Lease(*this); }

private:
    std::vector<T>& take()
    {
        if (_depth == _buffers.size())
        {
            _buffers.emplace_back(); // a deque keeps the outer depths' buffers where they are
        }
        std::vector<T>& buffer = _buffers[_depth++];
        buffer.clear();
        return buffer;
    }
    void give() { _buffers[--_depth].clear(); }

    std::deque<std::vector<T>> _buffers;
    size_t _depth = 0;
};
} // namespace bt::detail
