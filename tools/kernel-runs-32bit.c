/* Tells whether this x86-64 kernel runs 32-bit code, as Wine's WoW64 mode needs: the 32-bit system call gate
 * (int $0x80, tried with set_thread_area, which Wine uses for a 32-bit thread's TEB) and the 32-bit user code
 * segment. Each is tried in a child process, since a kernel without them kills the trying process.
 *   cc -o kernel-runs-32bit tools/kernel-runs-32bit.c && ./kernel-runs-32bit
 * Prints "yes" and exits 0, or prints "no: " and what the kernel refused and exits 1. */
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kSetThreadArea32 = 243, kUser32CodeSelector = 0x23 };

/* Memory below 4 GiB, which 32-bit code and 32-bit system calls can address; shared, so a child can leave a mark. */
static void* LowMemory(void) {
  void* memory = mmap(NULL, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_SHARED | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  return memory == MAP_FAILED ? NULL : memory;
}

/* Child: a 32-bit thread-area entry through the 32-bit gate; exits 0 when the kernel made one. */
static void SetThreadAreaThroughInt80(void) {
  struct user_desc* entry = LowMemory();
  if (entry == NULL) _exit(2);
  memset(entry, 0, sizeof *entry);
  entry->entry_number = (unsigned)-1;
  entry->limit = 0xfffff;
  entry->seg_32bit = 1;
  entry->limit_in_pages = 1;
  entry->useable = 1;
  long result = kSetThreadArea32;
  /* The 32-bit gate leaves r8 to r11 zero. */
  __asm__ volatile("int $0x80" : "+a"(result) : "b"((uint32_t)(uintptr_t)entry) : "memory", "r8", "r9", "r10", "r11");
  _exit(result == 0 ? 0 : 1);
}

/* Memory below 4 GiB for the 32-bit code and the mark it leaves for the parent. */
static unsigned char* codePage;

/* Child: far jump into 32-bit code that sets a mark and then stops on an invalid instruction. */
static void Run32BitCode(void) {
  unsigned char* const page = codePage;
  uint32_t* mark = (uint32_t*)(page + 64);
  const uint32_t markAddress = (uint32_t)(uintptr_t)mark;
  /* A 64-bit process's DS is null, which 32-bit code cannot address through: it loads the 32-bit data segment. */
  unsigned char code[] =
      "\xb8\x2b\0\0\0"             /* mov eax, 0x2b (the 32-bit data segment) */
      "\x8e\xd8"                   /* mov ds, ax */
      "\xc7\x05\0\0\0\0\x01\0\0\0" /* mov dword [mark], 1 */
      "\x0f\x0b";                  /* ud2 */
  memcpy(code + 9, &markAddress, sizeof markAddress);
  memcpy(page, code, sizeof code);
  struct __attribute__((packed)) {
    uint32_t offset;
    uint16_t selector;
  } target = {(uint32_t)(uintptr_t)page, kUser32CodeSelector};
  __asm__ volatile("ljmpl *%0" : : "m"(target) : "memory");
  _exit(2);
}

/* Runs a trial in a child; outcome: "" when it exited 0, otherwise how it ended. */
static void Trial(void (*trial)(void), char outcome[128]) {
  const pid_t child = fork();
  if (child == 0) trial();
  int status = 0;
  outcome[0] = '\0';
  if (child < 0 || waitpid(child, &status, 0) != child)
    snprintf(outcome, 128, "cannot start a child process");
  else if (WIFSIGNALED(status))
    snprintf(outcome, 128, "killed by signal %d (%s)", WTERMSIG(status), strsignal(WTERMSIG(status)));
  else if (WEXITSTATUS(status) != 0)
    snprintf(outcome, 128, "exit status %d", WEXITSTATUS(status));
}

int main(void) {
  char gate[128], code[128] = "no memory below 4 GiB";
  Trial(SetThreadAreaThroughInt80, gate);
  codePage = LowMemory();
  if (codePage != NULL) {
    Trial(Run32BitCode, code);
    if (((volatile uint32_t*)(codePage + 64))[0] == 1) code[0] = '\0'; /* it ran, then stopped as meant */
  }
  if (gate[0] == '\0' && code[0] == '\0') {
    puts("yes");
    return 0;
  }
  printf("no:");
  if (gate[0] != '\0') printf(" int $0x80 set_thread_area: %s;", gate);
  if (code[0] != '\0') printf(" a far jump to 32-bit code: %s;", code);
  /* Linux built without IA32_EMULATION or booted with ia32_emulation=0, or a virtual machine that offers none. */
  printf(" this kernel does not run 32-bit code\n");
  return 1;
}
