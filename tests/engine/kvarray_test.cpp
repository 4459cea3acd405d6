/*
 * Checks how an integer array's capacity, count and contents change as elements are appended,
 * removed, inserted and copied; the numbers helper fills arrays whose values equal their indexes,
 * so a shifted element shows.
 */
#include <gtest/gtest.h>

#include "engine/base/kvarray.h"

namespace {

Array<int> numbers(int n) {
  Array<int> a;
  for (int i = 0; i < n; i++) a.append(i);
  return a;
}

TEST(Array, GrowsByTheStep) {
  Array<int> a;
  a.append(0);
  // Capacity grows by 11 at a time, so the twelfth append is the first to need a second step,
  // making 22.
  EXPECT_EQ(a.capacity, 11);
  for (int i = 1; i < 12; i++) a.append(i);
  EXPECT_EQ(a.capacity, 22);
  EXPECT_EQ(a.count, 12);
  EXPECT_EQ(a[11], 11);
}

TEST(Array, SetCountSizesExactly) {
  Array<int> a;
  a.setCount(5);
  EXPECT_EQ(a.capacity, 5);
  EXPECT_EQ(a.count, 5);
  EXPECT_EQ(a[4], 0);  // default-constructed
  a.setCount(0);
  EXPECT_EQ(a.elements, nullptr);
  EXPECT_EQ(a.capacity, 0);
}

TEST(Array, RemoveRange) {
  Array<int> a = numbers(10);
  a.removeRange(2, 3);
  ASSERT_EQ(a.count, 7);
  for (int i = 2; i < 7; i++) EXPECT_EQ(a[i], i + 3);

  Array<int> b = numbers(10);
  b.removeRange(4, 10);  // the whole count or more clears, whatever the start
  EXPECT_EQ(b.count, 0);

  Array<int> c = numbers(10);
  // 8 + 5 passes the count of 10, so just indexes 8 and 9 go.
  c.removeRange(8, 5);  // past the end: cut at the end
  ASSERT_EQ(c.count, 8);
  EXPECT_EQ(c[7], 7);

  Array<int> d = numbers(3);
  d.removeRange(1, 0);
  EXPECT_EQ(d.count, 3);
}

TEST(Array, InsertAndCopy) {
  Array<int> a = numbers(3);
  a.insertAt(0, 42);
  ASSERT_EQ(a.count, 4);
  EXPECT_EQ(a[0], 42);
  EXPECT_EQ(a[3], 2);
  Array<int> b;
  b = a;
  EXPECT_EQ(b.count, 4);
  EXPECT_EQ(b[1], 0);
  Array<int> c(a);
  EXPECT_EQ(c[0], 42);
}

}  // namespace
