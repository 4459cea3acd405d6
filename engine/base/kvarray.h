// The growable array: elements live contiguously in one block that grows by a fixed step.
// Elements are moved as raw memory when the block is reallocated, so T must tolerate that
// (plain records and pointers do).
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/fatal.h"

template <class T>
class Array {
 public:
  int growthStep = 10;
  int capacity = 0;
  int count = 0;
  T* elements = nullptr;

  Array() = default;
  Array(const Array& other) : growthStep(other.growthStep) { copyFrom(other); }
  Array& operator=(const Array& other) {
    if (this != &other) copyFrom(other);
    return *this;
  }
  ~Array() { clear(); }

  T& operator[](int index) { return elements[index]; }
  const T& operator[](int index) const { return elements[index]; }
  T* elementAt(int index) { return &elements[index]; }

  void clear() {
    destroyRange(0, count);
    free(elements);
    elements = nullptr;
    capacity = count = 0;
  }

  void setCount(int n) {
    if (n == count) return;
    if (n <= 0) {
      clear();
      return;
    }
    if (n < count) destroyRange(n, count - n);
    if (capacity < n) reallocate(n);
    if (n > count) constructRange(count, n - count);
    count = n;
  }

  void setCapacity(int n) {
    if (n != capacity) reallocate(n);
  }

  int append(const T& element) {
    if (count >= capacity) reallocate(count + growthStep + 1);
    new (&elements[count]) T(element);
    return count++;
  }

  void insertAt(int index, const T& element) {
    if (count >= capacity) reallocate(count + growthStep + 1);
    memmove(static_cast<void*>(&elements[index + 1]), &elements[index], size_t(count - index) * sizeof(T));
    new (&elements[index]) T(element);
    count++;
  }

  // A range reaching past the end is cut at the end; a count of the whole array or more clears it.
  void removeRange(int start, int n) {
    if (n <= 0) return;
    if (n >= count) {
      clear();
      return;
    }
    if (start < 0 || start >= count) return;
    if (n > count - start) n = count - start;
    destroyRange(start, n);
    memmove(static_cast<void*>(&elements[start]), &elements[start + n], size_t(count - n - start) * sizeof(T));
    count -= n;
  }

  void constructRange(int start, int n) {
    for (int i = 0; i < n; i++) new (&elements[start + i]) T();
  }

  void destroyRange(int start, int n) {
    for (int i = 0; i < n; i++) elements[start + i].~T();
  }

 private:
  void copyFrom(const Array& other) {
    setCount(other.count);
    for (int i = 0; i < count; i++) elements[i] = other.elements[i];
  }

  void reallocate(int n) {
    if (n <= 0) {
      free(elements);
      elements = nullptr;
      capacity = 0;
      return;
    }
    void* block = realloc(static_cast<void*>(elements), size_t(n) * sizeof(T));
    if (!block) FATAL("out of memory");
    elements = static_cast<T*>(block);
    capacity = n;
  }
};
