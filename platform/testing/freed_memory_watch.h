#pragma once
// Test support: finds copies of a secret left in freed heap memory. The object
// library that holds this replaces the global operator new and delete of the test
// program that links it; while a watch is alive, every block handed back to
// operator delete is searched for the marker before it is freed. Memory wiped
// before its release (SecretString's buffers, wiped texts) holds no marker, so a
// count above zero means some code freed a copy of the secret unwiped.
//
//   FreedMemoryWatch watch("marker-secret");
//   run_code_under_test();
//   EXPECT_EQ(watch.blocks_with_marker(), 0u);
//
// Only one watch at a time. Inputs that hold the marker must be made before the
// watch and released after it, or their own release counts.
#include <cstddef>
#include <string_view>

namespace korvela::platform::testing {

class FreedMemoryWatch {
 public:
  explicit FreedMemoryWatch(std::string_view marker);
  ~FreedMemoryWatch();
  FreedMemoryWatch(const FreedMemoryWatch&) = delete;
  FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

  // The freed blocks so far that held the marker.
  std::size_t blocks_with_marker() const;
};

}  // namespace korvela::platform::testing
