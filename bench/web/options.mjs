// A bench script's numeric option: `--name VALUE` on its command line, or
// the fallback.
export const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
