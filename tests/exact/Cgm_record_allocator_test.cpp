// The pool that the map's record sets take their records from.

#include "exact/Cgm_record_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

// A record of an odd size holding 8-byte words, as the map's records do.
struct Record {
  std::uint64_t words[5];
  char tag;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool s_pooled = false;
#else
constexpr bool s_pooled = true;
#endif

TEST(CgmRecordAllocator, GivesDistinctAlignedRecordsAcrossBlocks)
{
  CGAL::Cgm_record_allocator<Record> pool;
  std::vector<Record*> records;
  // Enough for several blocks of growing size.
  for (unsigned i = 0; i < 5000; ++i) {
    Record* r = pool.allocate(1);
    ASSERT_EQ(0u, reinterpret_cast<std::uintptr_t>(r) % alignof(Record));
    r->words[0] = i;
    r->words[4] = ~static_cast<std::uint64_t>(i);
    r->tag = static_cast<char>(i);
    records.push_back(r);
  }
  EXPECT_EQ(records.size(), std::set<Record*>(records.begin(), records.end()).size());
  for (unsigned i = 0; i < records.size(); ++i) {
    EXPECT_EQ(i, records[i]->words[0]);
    EXPECT_EQ(~static_cast<std::uint64_t>(i), records[i]->words[4]);
  }
  for (Record* r : records) pool.deallocate(r, 1);
}

TEST(CgmRecordAllocator, ReusesFreedRecordsBeforeTakingNewOnes)
{
  if (!s_pooled) GTEST_SKIP() << "records come from the heap under the address sanitizer";
  CGAL::Cgm_record_allocator<Record> pool;
  std::vector<Record*> first;
  for (unsigned i = 0; i < 100; ++i) first.push_back(pool.allocate(1));
  const std::set<Record*> freed(first.begin() + 10, first.begin() + 60);
  for (Record* r : freed) pool.deallocate(r, 1);
  std::set<Record*> again;
  for (unsigned i = 0; i < freed.size(); ++i) again.insert(pool.allocate(1));
  EXPECT_EQ(freed, again);
}

// Once every record is back, the pool hands out the same memory again, in
// the same order, whatever was freed in between and in whatever order: an
// arrangement emptied and built again lies where it lay before.
TEST(CgmRecordAllocator, EmptiedPoolHandsOutTheSameRecordsInOrder)
{
  if (!s_pooled) GTEST_SKIP() << "records come from the heap under the address sanitizer";
  CGAL::Cgm_record_allocator<Record> pool;
  std::vector<Record*> first;
  // Several blocks, and some records freed and taken again in between.
  for (unsigned i = 0; i < 3000; ++i) first.push_back(pool.allocate(1));
  const std::vector<Record*> fresh_order = first;
  for (unsigned i = 0; i < 3000; i += 7) pool.deallocate(first[i], 1);
  for (unsigned i = 0; i < 3000; i += 7) first[i] = pool.allocate(1);
  EXPECT_EQ(3000u, pool.number_of_records());
  // Given back in a scattered order.
  for (unsigned i = 0; i < 3000; ++i) pool.deallocate(first[(i * 1103u) % 3000u], 1);
  EXPECT_EQ(0u, pool.number_of_records());
  std::vector<Record*> again;
  for (unsigned i = 0; i < 3000; ++i) again.push_back(pool.allocate(1));
  EXPECT_EQ(fresh_order, again);
  // A record more than before takes a slot not handed out yet.
  Record* extra = pool.allocate(1);
  EXPECT_EQ(0u, std::set<Record*>(again.begin(), again.end()).count(extra));
  pool.deallocate(extra, 1);
  for (Record* r : again) pool.deallocate(r, 1);
}

TEST(CgmRecordAllocator, CopiesAndRebindsKeepTheirOwnPools)
{
  CGAL::Cgm_record_allocator<int> ints;
  CGAL::Cgm_record_allocator<Record> records(ints);
  CGAL::Cgm_record_allocator<Record> copy(records);
  EXPECT_TRUE(records == records);
  EXPECT_FALSE(records == copy);
  Record* r = records.allocate(1);
  Record* c = copy.allocate(1);
  EXPECT_NE(r, c);
  copy.deallocate(c, 1);
  records.deallocate(r, 1);
  // Arrays of records come from the heap.
  Record* array = records.allocate(3);
  array[2].tag = 'x';
  records.deallocate(array, 3);
}

}
