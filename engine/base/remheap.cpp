// The offset heap's descriptors, its two red-black trees and its address list.
#include "engine/base/remheap.h"

#include <cstddef>
#include <new>
#include <utility>

#include "engine/base/fatal.h"

namespace {

// Both values are stored in the descriptors' colour field.
constexpr uint8_t kRed = 1;
constexpr uint8_t kBlack = 0;

// 32-bit signed difference of two keys, as the trees order them.
inline int32_t keyDifference(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

}  // namespace

CRemHeap::~CRemHeap() { release(); }

void CRemHeap::init(uint32_t newBase, int newSize, int newGranularity, int maxBlocks) {
  delete[] descriptors;
  descriptors = nullptr;
  // Descriptor 1 is always a block, so at least one block must be allowed.
  if (maxBlocks < 1) maxBlocks = 1;
  // The extra element is index 0, the nil node, so real blocks use indices 1 to maxBlocks.
  descriptors = new (std::nothrow) SRemHeapDescriptor[size_t(maxBlocks) + 1];
  if (!descriptors) FATAL("out of memory");
  descriptorCount = maxBlocks + 1;
  base = newBase;
  size = newSize < 0 ? 0 : newSize;
  // Offset 0 answers a failed request, so no block may start there: a range from 0 is refused
  // and one running past the last 32-bit offset ends there.
  if (base == 0 && size > 0) {
    debugPrintf("CRemHeap::init: a range starting at offset 0 cannot be managed\n");
    size = 0;
  }
  // Summed in 64 bits because a 32-bit sum would wrap: base 0xFFFFFFF0 with size 0x20 gives
  // 0x100000010, so size is cut to 0x10.
  if (uint64_t(base) + uint64_t(size) > 0x100000000ull) size = int(0x100000000ull - base);
  granularity = newGranularity < 1 ? 1 : newGranularity;
  reset();
}

void CRemHeap::reset() {
  if (!descriptors) return;
  // The nil node must be black: the tree loops read its colour without first testing for index 0,
  // and a red one would keep them climbing past the root.
  descriptors[0] = {0xFFFFFFFFu, 0, -1, -1, 0, 0, 0, kBlack};
  descriptors[1] = {base, size | kFreeBit, -1, -1, 0, 0, 0, kBlack};
  freeRoot = 1;
  usedRoot = 0;
  firstBlock = 1;
  spareDescriptors = -1;
  // Pushing in rising order leaves the highest index on top: with descriptorCount 5 the chain is
  // 4, 3, 2. From here on used, free and spare counts add up to descriptorCount - 1, and usedBytes
  // plus freeBytes to size.
  for (int32_t d = 2; d < descriptorCount; d++) {
    descriptors[d] = {0xFFFFFFFFu, 0, spareDescriptors, -1, -1, -1, -1, kBlack};
    spareDescriptors = d;
  }
  usedBytes = 0;
  usedBlocks = 0;
  freeBytes = size;
  freeBlocks = 1;
  spareCount = descriptorCount - 2;
}

// Leaves null descriptors and zero roots, the state in which alloc returns 0 and free and reset do
// nothing. init can follow.
void CRemHeap::release() {
  delete[] descriptors;
  descriptors = nullptr;
  granularity = 1;
  descriptorCount = 0;
  base = 0;
  size = 0;
  firstBlock = -1;
  spareDescriptors = -1;
  usedBytes = usedBlocks = freeBytes = freeBlocks = spareCount = 0;
  usedRoot = freeRoot = 0;
}

// ---------------------------------------------------------------------------------------------
// Red-black trees over descriptor indices; descriptor 0 is the nil node of both.

int32_t CRemHeap::key(int32_t node, bool used) const {
  // Sizes keep their free bit: every node of the free tree carries it, so it cancels in
  // keyDifference. Offsets from 0x80000000 up turn negative here, but a range is at most
  // 0x7FFFFFFF long, so the wrapped difference still orders them: 0x80000010 against 0x7FFFFFF0
  // gives +0x20.
  return used ? int32_t(descriptors[node].offset) : descriptors[node].size;
}

void CRemHeap::rotate(int32_t* root, int32_t x, Link near, Link far) {
  SRemHeapDescriptor* d = descriptors;
  int32_t y = d[x].*far;
  d[x].*far = d[y].*near;
  // The nil node's parent is left alone, since treeRemove may be keeping the parent of x there.
  if (d[y].*near != 0) d[d[y].*near].parent = x;
  d[y].parent = d[x].parent;
  if (d[x].parent == 0) *root = y;
  else if (x == d[d[x].parent].*near) d[d[x].parent].*near = y;
  else d[d[x].parent].*far = y;
  d[y].*near = x;
  d[x].parent = y;
}

void CRemHeap::treeInsert(int32_t* root, int32_t z, bool used) {
  SRemHeapDescriptor* d = descriptors;
  int32_t k = key(z, used);
  int32_t y = 0;
  for (int32_t x = *root; x != 0;) {
    y = x;
    // Equal keys go right, so free blocks of the same length can share the tree.
    x = keyDifference(k, key(x, used)) < 0 ? d[x].left : d[x].right;
  }
  d[z].parent = y;
  d[z].left = d[z].right = 0;
  d[z].colour = kRed;
  if (y == 0) *root = z;
  else if (keyDifference(k, key(y, used)) < 0) d[y].left = z;
  else d[y].right = z;

  // Repairs a red node under a red parent. The root is black between calls, so a red parent is not
  // the root and the grandparent g is a real node.
  while (d[d[z].parent].colour == kRed) {
    int32_t p = d[z].parent;
    int32_t g = d[p].parent;
    Link near = &SRemHeapDescriptor::left, far = &SRemHeapDescriptor::right;
    if (p != d[g].left) std::swap(near, far);
    int32_t u = d[g].*far;
    // With a red uncle recolouring is enough, but g may now clash with its own parent, so the loop
    // goes on from there.
    if (d[u].colour == kRed) {
      d[p].colour = d[u].colour = kBlack;
      d[g].colour = kRed;
      z = g;
    } else {
      // A z on the inner side is first turned to the outer side, because the rotation of g below
      // mends only the outer shape.
      if (z == d[p].*far) {
        z = p;
        rotate(root, z, near, far);
        p = d[z].parent;
        g = d[p].parent;
      }
      d[p].colour = kBlack;
      d[g].colour = kRed;
      rotate(root, g, far, near);
    }
  }
  // The recolouring above may have reached the root and made it red.
  d[*root].colour = kBlack;
  d[0].parent = 0;
}

void CRemHeap::transplant(int32_t* root, int32_t u, int32_t v) {
  SRemHeapDescriptor* d = descriptors;
  if (d[u].parent == 0) *root = v;
  else if (u == d[d[u].parent].left) d[d[u].parent].left = v;
  else d[d[u].parent].right = v;
  d[v].parent = d[u].parent;  // also on the nil node: the fix-up starts from there
}

// Works from links alone and compares no keys. x is the node that moves into the vacated place,
// and it may be nil. If the colour lost there was black, paths through x are one black node short
// and the loop below makes that good.
void CRemHeap::treeRemove(int32_t* root, int32_t z) {
  SRemHeapDescriptor* d = descriptors;
  int32_t y = z;
  uint8_t removedColour = d[y].colour;
  int32_t x;
  if (d[z].left == 0) {
    x = d[z].right;
    transplant(root, z, x);
  } else if (d[z].right == 0) {
    x = d[z].left;
    transplant(root, z, x);
  } else {
    // Two children: the in-order successor takes the node's place.
    y = d[z].right;
    while (d[y].left != 0) y = d[y].left;
    removedColour = d[y].colour;
    x = d[y].right;
    if (d[y].parent == z) {
      // For a real x this already holds. For nil it matters, as the fix-up reads its parent to
      // find where it stands.
      d[x].parent = y;
    } else {
      transplant(root, y, x);
      d[y].right = d[z].right;
      d[d[y].right].parent = y;
    }
    transplant(root, z, y);
    d[y].left = d[z].left;
    d[d[y].left].parent = y;
    // Taking over z's colour keeps the balance at z's old place, so the one place left to repair
    // is where y came from.
    d[y].colour = d[z].colour;
  }
  if (removedColour == kBlack) {
    while (x != *root && d[x].colour == kBlack) {
      int32_t p = d[x].parent;
      Link near = &SRemHeapDescriptor::left, far = &SRemHeapDescriptor::right;
      if (x != d[p].left) std::swap(near, far);
      int32_t w = d[p].*far;
      // A red sibling is rotated above p, which gives x a black sibling for the cases below.
      if (d[w].colour == kRed) {
        d[w].colour = kBlack;
        d[p].colour = kRed;
        rotate(root, p, near, far);
        w = d[p].*far;
      }
      // Reddening w makes its side equally short, so the shortage moves up to p.
      if (d[d[w].*near].colour == kBlack && d[d[w].*far].colour == kBlack) {
        d[w].colour = kRed;
        x = p;
      } else {
        if (d[d[w].*far].colour == kBlack) {
          d[d[w].*near].colour = kBlack;
          d[w].colour = kRed;
          rotate(root, w, far, near);
          w = d[p].*far;
        }
        d[w].colour = d[p].colour;
        d[p].colour = kBlack;
        d[d[w].*far].colour = kBlack;
        // This rotation adds the missing black node on x's side. Setting x to the root then ends
        // the loop.
        rotate(root, p, near, far);
        x = *root;
      }
    }
    d[x].colour = kBlack;
  }
  // Undoes the parent that transplant left on the nil node, which both trees share.
  d[0] = {0xFFFFFFFFu, 0, -1, -1, 0, 0, 0, kBlack};
  d[z].parent = d[z].left = d[z].right = 0;
}

// Visits a node, then its left subtree when the node is longer than size, then its right subtree
// when the node is (still) shorter than the best so far: the smallest block large enough, the
// first met among equals.
int32_t CRemHeap::bestFit(int32_t node, int32_t want, int32_t best, int32_t* bestSize) const {
  if (node == 0) return best;
  int32_t length = descriptors[node].size & kLengthMask;
  if (length >= want && length < *bestSize) {
    best = node;
    *bestSize = length;
  }
  // An exact fit ends the search below this node: it fails this test, and having set bestSize to
  // its own length it fails the next one too.
  if (length > want) best = bestFit(descriptors[node].left, want, best, bestSize);
  if (length < *bestSize) best = bestFit(descriptors[node].right, want, best, bestSize);
  return best;
}

// ---------------------------------------------------------------------------------------------
// Blocks

uint32_t CRemHeap::alloc(int want) {
  if (!descriptors || want <= 0 || want > size || want > freeBytes || freeRoot == 0) return 0;
  // Rounds up to the granularity, in 64 bits so that the addition cannot overflow: want 100 with
  // granularity 32 gives 131 / 32 * 32 = 128.
  int64_t rounded = (int64_t(want) + granularity - 1) / granularity * granularity;
  if (rounded > size) return 0;
  want = int32_t(rounded);

  int32_t bestSize = 0x7FFFFFFF;
  int32_t block = bestFit(freeRoot, want, -1, &bestSize);
  // freeBytes may be large enough in total while no single free block is.
  if (block < 0) return 0;

  SRemHeapDescriptor* d = descriptors;
  // The block leaves the free tree while its size, that tree's key, is still unchanged.
  treeRemove(&freeRoot, block);
  int32_t length = d[block].size & kLengthMask;
  d[block].size = length;
  usedBytes += length;
  usedBlocks++;
  freeBytes -= length;
  freeBlocks--;

  // With no spare descriptor left the block is handed out whole. Its descriptor keeps the full
  // length, so free gives all of it back.
  if (length > want && spareDescriptors >= 0) {
    int32_t rest = spareDescriptors;
    spareDescriptors = d[rest].next;
    int32_t remaining = length - want;
    // The front part keeps the block's descriptor and offset, the rest gets the spare: 256 bytes
    // at 0x1000 with want 128 leave a free block of 128 at 0x1080.
    d[rest].offset = d[block].offset + uint32_t(want);
    d[rest].size = remaining | kFreeBit;
    d[rest].previous = block;
    d[rest].next = d[block].next;
    if (d[block].next >= 0) d[d[block].next].previous = rest;
    d[block].next = rest;
    d[block].size = want;
    usedBytes -= remaining;
    freeBytes += remaining;
    freeBlocks++;
    spareCount--;
    treeInsert(&freeRoot, rest, false);
  }
  treeInsert(&usedRoot, block, true);
  return d[block].offset;
}

// Unlinks a block's descriptor from the address list and pushes it on the spare chain.
void CRemHeap::releaseDescriptor(int32_t b) {
  // The block must already be out of its tree, as its tree links are overwritten here. Its length
  // lives on in the neighbour it was merged into, so freeBlocks drops but freeBytes does not.
  SRemHeapDescriptor* d = descriptors;
  if (d[b].previous >= 0) d[d[b].previous].next = d[b].next;
  else firstBlock = d[b].next;
  if (d[b].next >= 0) d[d[b].next].previous = d[b].previous;
  d[b] = {0xFFFFFFFFu, 0, spareDescriptors, -1, -1, -1, -1, kBlack};
  spareDescriptors = b;
  freeBlocks--;
  spareCount++;
}

void CRemHeap::free(uint32_t offset) {
  if (offset == 0 || !descriptors || usedRoot == 0) return;
  SRemHeapDescriptor* d = descriptors;
  int32_t block = usedRoot;
  // Unsigned order agrees with the tree's signed differences because the range is shorter than
  // 2^31.
  while (block != 0 && d[block].offset != offset)
    block = offset < d[block].offset ? d[block].left : d[block].right;
  if (block == 0) return;

  treeRemove(&usedRoot, block);
  int32_t length = d[block].size & kLengthMask;
  usedBytes -= length;
  usedBlocks--;
  freeBytes += length;
  freeBlocks++;

  // Free blocks never touch each other, so one merge on each side is enough. Freeing 128 bytes at
  // 0x1080 between a free 128 at 0x1000 and a free 64 at 0x1100 makes 192, then 320 at 0x1000.
  int32_t following = d[block].next;
  if (following >= 0 && (d[following].size & kFreeBit)) {
    treeRemove(&freeRoot, following);
    length += d[following].size & kLengthMask;
    releaseDescriptor(following);
  }
  int32_t preceding = d[block].previous;
  if (preceding >= 0 && (d[preceding].size & kFreeBit)) {
    treeRemove(&freeRoot, preceding);
    int32_t before = d[preceding].size & kLengthMask;
    length += before;
    d[block].offset -= uint32_t(before);
    releaseDescriptor(preceding);
  }
  d[block].size = length | kFreeBit;
  // Inserted last, once the merged length that serves as its key is final.
  treeInsert(&freeRoot, block, false);
}
