export function watchLoading(total: number): void;
