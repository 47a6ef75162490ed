#pragma once
// A preprocessor for-each (up to several hundred arguments), used by the
// field and operation lists of the controllers and the world state.
#define HD_PARENS ()
#define HD_EXPAND(...) HD_EXPAND4(HD_EXPAND4(HD_EXPAND4(HD_EXPAND4(__VA_ARGS__))))
#define HD_EXPAND4(...) HD_EXPAND3(HD_EXPAND3(HD_EXPAND3(HD_EXPAND3(__VA_ARGS__))))
#define HD_EXPAND3(...) HD_EXPAND2(HD_EXPAND2(HD_EXPAND2(HD_EXPAND2(__VA_ARGS__))))
#define HD_EXPAND2(...) HD_EXPAND1(HD_EXPAND1(HD_EXPAND1(HD_EXPAND1(__VA_ARGS__))))
#define HD_EXPAND1(...) __VA_ARGS__

// HD_FOR_EACH2(m, a, b, x1, x2, ...) -> m(a, b, x1) m(a, b, x2) ...
#define HD_FOR_EACH2(m_, a_, b_, ...) __VA_OPT__(HD_EXPAND(HD_FOR_EACH2_HELPER(m_, a_, b_, __VA_ARGS__)))
#define HD_FOR_EACH2_HELPER(m_, a_, b_, x_, ...) \
  m_(a_, b_, x_) __VA_OPT__(HD_FOR_EACH2_AGAIN HD_PARENS(m_, a_, b_, __VA_ARGS__))
#define HD_FOR_EACH2_AGAIN() HD_FOR_EACH2_HELPER
