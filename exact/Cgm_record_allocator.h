#ifndef CGAL_CGM_RECORD_ALLOCATOR_H
#define CGAL_CGM_RECORD_ALLOCATOR_H

/*! \file
 * A pool allocator for the records of one cube-face arrangement.
 *
 * A map holds tens of thousands of small records (vertices, halfedges,
 * faces, boundary cycles), created one at a time and destroyed together.
 * Taking each from the general-purpose heap costs a call per record, and
 * freeing them all at once floods the heap's free lists, which it then
 * sorts out again on its next large request. The pool takes records from
 * blocks of growing size, reuses freed records within the same
 * arrangement, and returns the blocks when the arrangement goes. Once
 * every record is given back (the arrangement was emptied), the pool
 * starts again at the front of its first block, so that an arrangement
 * built again takes the same memory, in the same order, whatever the
 * heap went through in between.
 */

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace CGAL {

/*! @brief Allocator of records of type \p T from blocks that it owns.
 *
 * Each instance owns its own pool: a copy starts empty, and memory is
 * only ever returned to the instance that gave it out, so instances never
 * compare equal. The arrangement's record set keeps one instance per record
 * type for its lifetime, as this requires. Requests for more than one
 * record go to the general heap, and so does every request in a build
 * with the address sanitizer. */
template <class T>
class Cgm_record_allocator {
public:
  typedef T value_type;
  typedef std::false_type propagate_on_container_copy_assignment;
  typedef std::false_type propagate_on_container_move_assignment;
  typedef std::false_type propagate_on_container_swap;
  typedef std::false_type is_always_equal;
  template <class U> struct rebind { typedef Cgm_record_allocator<U> other; };

  Cgm_record_allocator() noexcept {}
  /*! Starts an empty pool: records are never shared between instances. */
  Cgm_record_allocator(const Cgm_record_allocator&) noexcept {}
  template <class U>
  Cgm_record_allocator(const Cgm_record_allocator<U>&) noexcept {}
  /*! Keeps this instance's own pool. */
  Cgm_record_allocator& operator=(const Cgm_record_allocator&) noexcept { return *this; }
  /*! Returns every block. \pre every record taken from the pool was
   * destroyed (the record set deletes its records first). */
  ~Cgm_record_allocator() { release(); }

  /*! \return room for \p n records of type T. */
  T* allocate(std::size_t n)
  {
    if (n != 1 || s_heap_only) return static_cast<T*>(::operator new(n * sizeof(T)));
    ++m_live;
    if (m_free != nullptr) {
      Slot* slot = m_free;
      m_free = slot->next;
      return reinterpret_cast<T*>(slot);
    }
    if (m_left == 0) grow();
    return reinterpret_cast<T*>(slots_of(m_block) + (m_block->slots - m_left--));
  }

  /*! Gives back the room of \p n records at \p p, which allocate(n) of
   * this instance returned. */
  void deallocate(T* p, std::size_t n) noexcept
  {
    if (n != 1 || s_heap_only) {
      ::operator delete(p);
      return;
    }
    Slot* slot = reinterpret_cast<Slot*>(p);
    slot->next = m_free;
    m_free = slot;
    if (--m_live == 0) rewind();
  }

  /*! \return the number of records given out and not yet given back. */
  std::size_t number_of_records() const noexcept { return m_live; }

  bool operator==(const Cgm_record_allocator& other) const noexcept { return this == &other; }
  bool operator!=(const Cgm_record_allocator& other) const noexcept { return this != &other; }

private:
  union Slot {
    Slot* next;
    typename std::aligned_storage<sizeof(T), alignof(T)>::type record;
  };
  /*! The head of a block; its slots follow it. */
  struct Block {
    Block* next;  // the block made after it, null for the last
    std::size_t slots;
  };
  /*! The offset of the first slot from the head of a block. */
  static constexpr std::size_t s_header =
    (sizeof(Block) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);

  static Slot* slots_of(Block* block)
  { return reinterpret_cast<Slot*>(reinterpret_cast<char*>(block) + s_header); }

  // Under the address sanitizer every record comes from the heap, so that
  // a record used after its deletion is still caught.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool s_heap_only = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  static constexpr bool s_heap_only = true;
#else
  static constexpr bool s_heap_only = false;
#endif
#else
  static constexpr bool s_heap_only = false;
#endif

  enum { FIRST_BLOCK_SLOTS = 32, LARGEST_BLOCK_SLOTS = 4096 };

  /*! Moves on to the next block: one kept from before the last rewind,
   * or a new one, larger than the last up to a bound. Slots are handed out
   * from the front of a block, in address order. */
  void grow()
  {
    if (m_block != nullptr && m_block->next != nullptr) m_block = m_block->next;
    else if (m_block == nullptr && m_first != nullptr) m_block = m_first;
    else {
      const std::size_t slots = m_block_slots;
      static_assert(alignof(Slot) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned record");
      void* memory = ::operator new(s_header + slots * sizeof(Slot));
      Block* block = ::new (memory) Block{nullptr, slots};
      if (m_block != nullptr) m_block->next = block;
      else m_first = block;
      m_block = block;
      if (m_block_slots < LARGEST_BLOCK_SLOTS) m_block_slots *= 2;
    }
    m_left = m_block->slots;
  }

  /*! With no record given out, forgets the free list and starts again at
   * the front of the first block; the blocks stay for the records to come. */
  void rewind() noexcept
  {
    m_free = nullptr;
    m_block = nullptr;
    m_left = 0;
  }

  void release() noexcept
  {
    Block* block = m_first;
    while (block != nullptr) {
      Block* next = block->next;
      ::operator delete(block);
      block = next;
    }
    m_first = m_block = nullptr;
    m_free = nullptr;
    m_left = 0;
  }

  Block* m_first = nullptr;       // owned, with the blocks after it
  Block* m_block = nullptr;       // the block slots are taken from; null before the first
  Slot* m_free = nullptr;         // freed records, in the blocks
  std::size_t m_left = 0;         // unused slots at the back of m_block
  std::size_t m_live = 0;         // records given out and not given back
  std::size_t m_block_slots = FIRST_BLOCK_SLOTS;
};

}

#endif
