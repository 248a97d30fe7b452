#!/bin/bash
# The program's directories reach the system only through win16.h: outside
# their tests, benches and fuzzers they include nothing but the C and C++
# standard library, the compiler's intrinsics and the project's own headers.
set -uo pipefail
cd "$(dirname "$0")/../.."

# C++20's headers, the C library's (both spellings) and x86 intrinsics.
std="algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
map memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
unordered_map unordered_set utility valarray variant vector version
assert ctype errno fenv float inttypes limits locale math setjmp signal stdarg stddef stdint stdio
stdlib string time uchar wchar wctype iso646 stdalign stdbool
immintrin x86intrin emmintrin xmmintrin pmmintrin tmmintrin smmintrin nmmintrin arm_neon"
declare -A allowed
for h in $std; do allowed[$h]=1; allowed[$h.h]=1; allowed[c$h]=1; done

bad=0
while IFS= read -r file; do
  while IFS= read -r header; do
    if [ -z "${allowed[$header]:-}" ]; then
      echo "FAIL: $file includes <$header>" >&2
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
done < <(find app charge settings display \( -name tests -o -name bench -o -name fuzz \) -prune -o \
           -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
[ "$bad" = 0 ] && echo "program directories include only standard, intrinsic and own headers"
exit "$bad"
