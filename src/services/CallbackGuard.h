#pragma once
// Qt cannot carry an exception through its own code: every call Qt makes into the program
// (events, the idle hook, timers, slots, drag and drop, clipboard rendering, a thread's
// hand-over) runs under this one guard, which shows what was thrown through the installed
// handler (the error reporter) and returns to Qt as if nothing had happened.
#include <exception>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vellumix {

using TExceptionHandler = std::function<void(std::exception_ptr Error)>;

// The handler every guard reports through; without one, errors go to standard error.
void SetExceptionHandler(TExceptionHandler Handler);

// Reports Error through the handler. A failure raised while an earlier one is still being
// shown (its message box runs an event loop) goes to standard error instead, so that a
// fault that repeats on every tick cannot stack up message boxes without end.
void ReportUncaught(std::exception_ptr Error) noexcept;

// Runs Body; true when it returned, false when it threw (the error is reported).
bool RunGuarded(const std::function<void()>& Body) noexcept;

namespace callback_guard_detail {
// Calls Body with the longest leading part of Args it accepts, as Qt does for slots.
template <size_t N, class TBody, class TArgs>
void CallWithLeading(TBody& Body, TArgs& Args) {
    constexpr bool fits = []<size_t... I>(std::index_sequence<I...>) {
        return std::is_invocable_v<TBody&, std::tuple_element_t<I, TArgs>...>;
    }(std::make_index_sequence<N>{});
    if constexpr (fits)
        [&]<size_t... I>(std::index_sequence<I...>) { Body(std::get<I>(Args)...); }(std::make_index_sequence<N>{});
    else
        CallWithLeading<N - 1>(Body, Args);
}
}  // namespace callback_guard_detail

// Body wrapped for connect(), timers and hooks: it is called with as many of the signal's
// leading arguments as it takes.
template <class TBody>
auto Guarded(TBody Body) {
    return [Body = std::move(Body)](auto&&... Args) mutable {
        RunGuarded([&] {
            auto args = std::forward_as_tuple(std::forward<decltype(Args)>(Args)...);
            callback_guard_detail::CallWithLeading<sizeof...(Args)>(Body, args);
        });
    };
}

}  // namespace vellumix
