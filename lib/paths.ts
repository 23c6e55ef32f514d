// Path helpers for both Windows and POSIX paths: "/" and "\" both separate, and a run of them counts as one.
const SEPARATOR_RUN = /[\\/]+/;

// "\" only for a path written with backslashes alone; anything else, mixed paths included, joins with "/".
function separatorOf(path: string): string {
  return path.includes("\\") && !path.includes("/") ? "\\" : "/";
}

export function pathBasename(path: string): string {
  const pieces = path.split(SEPARATOR_RUN).filter((piece) => piece !== "");
  return pieces.length > 0 ? pieces[pieces.length - 1] : path;
}

export function pathDirname(path: string): string {
  const pieces = path.split(SEPARATOR_RUN);
  pieces.pop();
  return pieces.join(separatorOf(path));
}

export function pathJoin(base: string, name: string): string {
  return base.replace(/[\\/]+$/, "") + separatorOf(base) + name.replace(/^[\\/]+/, "");
}
