#pragma once
// Hand-overs between threads that ThreadSanitizer cannot see by itself: Qt's event queue orders a
// call posted in one thread before its run in another, but it does so inside libQt6Core, which is
// not built with ThreadSanitizer. These annotations state that order at the hand-over; outside a
// ThreadSanitizer build they are nothing.
//
// bv_happens_before(addr) in the handing thread, then bv_happens_after(addr) in the taking thread:
// everything the first did before is seen as done before everything the second does after.

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define BV_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define BV_TSAN_BUILD 1
#endif
#endif

#ifdef BV_TSAN_BUILD
#include <sanitizer/tsan_interface.h>

inline void bv_happens_before(const volatile void* addr) {
    __tsan_release(const_cast<void*>(addr));
}
inline void bv_happens_after(const volatile void* addr) {
    __tsan_acquire(const_cast<void*>(addr));
}

// A callable that goes through Qt's event queue to another thread (QMetaObject::invokeMethod):
// what the handing thread did up to the last move of the callable (into the queued event) comes
// before the call and before its destruction. With `done`, the end of the call comes before
// bv_happens_after(done) in the handing thread (a blocking call that hands results back).
template <class F> class TTsanHandOver {
public:
    TTsanHandOver(F fn, const void* done) : fn_(std::move(fn)), done_(done) { bv_happens_before(this); }
    TTsanHandOver(TTsanHandOver&& other) noexcept
        : fn_((bv_happens_after(&other), std::move(other.fn_))), done_(other.done_) {
        bv_happens_before(this);
    }
    TTsanHandOver(const TTsanHandOver& other)
        : fn_((bv_happens_after(&other), other.fn_)), done_(other.done_) {
        bv_happens_before(this);
    }
    TTsanHandOver& operator=(const TTsanHandOver&) = delete;
    TTsanHandOver& operator=(TTsanHandOver&&) = delete;
    ~TTsanHandOver() { bv_happens_after(this); }

    auto operator()() {
        bv_happens_after(this);
        struct Done {
            const void* done;
            ~Done() {
                if (done)
                    bv_happens_before(done);
            }
        } finish{done_};
        return fn_();
    }

private:
    F fn_;
    const void* done_;
};

template <class F> TTsanHandOver<F> bv_handed_over(F fn, const void* done = nullptr) {
    return TTsanHandOver<F>(std::move(fn), done);
}
#else
inline void bv_happens_before(const volatile void*) {}
inline void bv_happens_after(const volatile void*) {}

template <class F> F bv_handed_over(F fn, const void* = nullptr) {
    return fn;
}
#endif
