#pragma once
// A compile-time list of types and the few operations the hand-over queues need on it: visit
// each type in order, keep the types that satisfy a predicate, and reorder by a rank.

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

template <class... Ts> struct type_list { static constexpr std::size_t size = sizeof...(Ts); };

// Calls `f.template operator()<T>()` for each type of the list, in list order.
template <class... Ts, class F> constexpr void for_each_type(type_list<Ts...>, F&& f) {
    (f.template operator()<Ts>(), ...);
}

// The types of `List` for which `Pred<T>::value` holds, in list order.
template <template <class> class Pred, class List> struct filter_types;
template <template <class> class Pred> struct filter_types<Pred, type_list<>> { using type = type_list<>; };
template <template <class> class Pred, class T, class... Ts> struct filter_types<Pred, type_list<T, Ts...>> {
    template <class L> struct prepend;
    template <class... Us> struct prepend<type_list<Us...>> { using type = type_list<T, Us...>; };
    using rest = typename filter_types<Pred, type_list<Ts...>>::type;
    using type = std::conditional_t<Pred<T>::value, typename prepend<rest>::type, rest>;
};
template <template <class> class Pred, class List>
using filter_types_t = typename filter_types<Pred, List>::type;

// The types of `List` in ascending order of `Rank<T>::value` (ranks must differ).
template <template <class> class Rank, class List> struct sort_types;
template <template <class> class Rank, class... Ts> struct sort_types<Rank, type_list<Ts...>> {
    static constexpr std::array<int, sizeof...(Ts)> ranks{Rank<Ts>::value...};
    static constexpr std::array<std::size_t, sizeof...(Ts)> order = [] {
        std::array<std::size_t, sizeof...(Ts)> index{};
        for (std::size_t i = 0; i < index.size(); ++i)
            index[i] = i;
        for (std::size_t i = 1; i < index.size(); ++i) // insertion sort: a handful of types
            for (std::size_t j = i; j > 0 && ranks[index[j]] < ranks[index[j - 1]]; --j)
                std::swap(index[j], index[j - 1]);
        return index;
    }();
    static constexpr bool ranks_differ = [] {
        for (std::size_t i = 1; i < order.size(); ++i)
            if (ranks[order[i]] == ranks[order[i - 1]])
                return false;
        return true;
    }();
    static_assert(ranks_differ, "two types of the list share a rank");

    template <std::size_t... I>
    static auto pick(std::index_sequence<I...>)
        -> type_list<std::tuple_element_t<order[I], std::tuple<Ts...>>...>;
    using type = decltype(pick(std::make_index_sequence<sizeof...(Ts)>{}));
};
template <template <class> class Rank, class List> using sort_types_t = typename sort_types<Rank, List>::type;
